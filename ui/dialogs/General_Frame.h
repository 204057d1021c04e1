#pragma once
// The descriptive block of a network, region or cluster node (name, short name, info text,
// description, link with its check button), embedded in the region and cluster dialog, which
// fills and reads its edits.

#include "model/ModelRecords.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TGeneral_Frame : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxDescription = 1000;

    explicit TGeneral_Frame(QWidget* parent = nullptr);

    // Cuts the memo's text to maxChars, keeping the cursor at its end; used by every description memo.
    static void LimitPlainText(QPlainTextEdit* memo, int maxChars);

    QLineEdit* Name_Edit = nullptr;
    QLineEdit* ShortName_Edit = nullptr;
    QLineEdit* Info_Edit = nullptr;
    QPlainTextEdit* Description_Memo = nullptr;
    QLineEdit* Link_Edit = nullptr;
    QToolButton* CheckLink_TB = nullptr;

public slots:
    void CheckLink_TBClick();
};
