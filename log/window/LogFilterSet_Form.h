#pragma once
// Edits one display filter: its text and the Active, case sensitive and NOT switches.
// Owned by the filter list dialog, which shows it for every add and edit.

#include "log/LogFilter.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TLogFilterSet_Form : public QDialog {
    Q_OBJECT
public:
    explicit TLogFilterSet_Form(QWidget* parent = nullptr);

    void SetInstance(int n);
    // The filter to edit; shown in the controls at once.
    void SetFilter(const TLogFilter& filter);
    const TLogFilter& Filter() const { return m_filter; }

    QCheckBox* Act_CB;
    QCheckBox* Case_CB;
    QCheckBox* Not_CB;
    QLineEdit* Filter_Edit;

public slots:
    // Closes with OK unless the text is empty; then nothing changes.
    void Ok_BitBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_instance = 0;
    TLogFilter m_filter;
};
