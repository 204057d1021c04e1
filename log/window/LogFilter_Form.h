#pragma once
// The operator's list of display filters: add, edit, delete, tick on and off, saved on OK to
// the instance's filter file. Owned by the log window, which tests its lines against Filters().

#include "log/LogFilter.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QToolButton;
class TLogFilterSet_Form;

class TLogFilter_Form : public QDialog {
    Q_OBJECT
public:
    explicit TLogFilter_Form(QWidget* parent = nullptr);
    ~TLogFilter_Form() override;

    void SetInstance(int n);
    void SetFileName(const QString& name) { m_fileName = name; }
    QString FileName() const { return m_fileName; }

    const TLogFilterList& Filters() const { return m_filters; }
    bool AnyFilterActive() const { return ::AnyFilterActive(m_filters); }

    // Appends the file's filters; a file that cannot be read is reported, the list stays as
    // it was. False then.
    bool LoadFilters();
    bool SaveFilters();
    void ClearFilters() { m_filters.clear(); }
    // Rebuilds the rows and selects row `selected` (the first row for -1).
    void FillFilterList(int selected);
    static void InitFilter(TLogFilter& filter) { filter = TLogFilter{}; }

    bool Loaded = false;

    TLogFilterSet_Form* FilterSetForm;
    QListWidget* Filter_LB;
    QToolButton* Add_TB;
    QToolButton* Edit_TB;
    QToolButton* Del_TB;

public slots:
    // Called by whoever opens the dialog: the stored list replaces the one in memory.
    void PrepareShow();
    void Add_TBClick();
    void Edit_TBClick();
    void Del_TBClick();
    void Ok_BitBtnClick();

private:
    void filterChecked(QListWidgetItem* item);
    int selectedFilter() const;

    int m_instance = 0;
    QString m_fileName;
    TLogFilterList m_filters;
    bool m_filling = false;
};
