#pragma once
// The contact block of a node or agent (name, e-mail, phone), embedded in the region and cluster
// dialog and the agent dialog, which fill and read its edits.

#include "model/ModelRecords.h"

#include <QWidget>

class QLineEdit;

class TContact_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TContact_Frame(QWidget* parent = nullptr);

    void Load(const TContactData& contact);
    void Store(TContactData& contact) const;

    QLineEdit* Name_Edit = nullptr;
    QLineEdit* Mail_Edit = nullptr;
    QLineEdit* Phone_Edit = nullptr;
};
