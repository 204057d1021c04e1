/*
 * Lets the user add, edit, delete and switch display filters in a working list, which is written
 * to the file only on OK. PrepareShow must run before the dialog is shown: it reloads the list
 * from the file, which also drops changes left from a cancelled session. The rows are sorted by
 * their text while the filters keep their own order, so each row carries the index of its filter.
 * After an add, edit or delete, FillFilterList rebuilds the rows and with them these indexes.
 */
#include "log/window/LogFilter_Form.h"

#include "controls/DialogSeam.h"
#include "log/window/InstanceCaption.h"
#include "log/window/LogFilterSet_Form.h"
#include "log/window/LogToolButton.h"
#include "log/window/LogUiSeam.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds a row's index in m_filters, which is not its row number: filters "b", "a" show as "a" with
// index 1 above "b" with index 0.
constexpr int FilterIdRole = Qt::UserRole;

} // namespace

TLogFilter_Form::TLogFilter_Form(QWidget* parent)
    : QDialog(parent)
    , FilterSetForm(new TLogFilterSet_Form(this))
    , Filter_LB(new QListWidget(this))
    , Add_TB(MakeLogToolButton(this, "Add_TB", QStringLiteral("Add"), QStyle::SP_FileDialogNewFolder))
    , Edit_TB(MakeLogToolButton(this, "Edit_TB", QStringLiteral("Edit"), QStyle::SP_FileDialogDetailedView))
    , Del_TB(MakeLogToolButton(this, "Del_TB", QStringLiteral("Delete"), QStyle::SP_TrashIcon))
{
    setObjectName(QStringLiteral("frm_logfilter"));
    setWindowTitle(QStringLiteral("Log-Filter"));
    Filter_LB->setObjectName(QStringLiteral("Filter_LB"));
    Filter_LB->setSortingEnabled(true);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Ok_BitBtn"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel_BitBtn"));

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(Add_TB);
    top->addWidget(Edit_TB);
    top->addWidget(Del_TB);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addSpacing(2);
    bottom->addWidget(cancel);
    bottom->setContentsMargins(0, 0, 4, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Filter_LB);
    layout->addLayout(bottom);

    connect(Add_TB, &QToolButton::clicked, this, &TLogFilter_Form::Add_TBClick);
    connect(Edit_TB, &QToolButton::clicked, this, &TLogFilter_Form::Edit_TBClick);
    connect(Del_TB, &QToolButton::clicked, this, &TLogFilter_Form::Del_TBClick);
    connect(Filter_LB, &QListWidget::itemDoubleClicked, this, &TLogFilter_Form::Edit_TBClick);
    // Also emitted when code changes an item, not only on a click, hence the m_filling test in
    // filterChecked.
    connect(Filter_LB, &QListWidget::itemChanged, this, &TLogFilter_Form::filterChecked);
    connect(ok, &QPushButton::clicked, this, &TLogFilter_Form::Ok_BitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TLogFilter_Form::~TLogFilter_Form() = default;

void TLogFilter_Form::SetInstance(int n)
{
    m_instance = n;
    setWindowTitle(WithInstancePrefix(windowTitle(), n));
}

bool TLogFilter_Form::LoadFilters()
{
    const TLogFilterFileResult result = LoadLogFilters(m_fileName, m_filters);
    if (!result.Ok)
        ShowLogError(result.Error);
    return result.Ok;
}

bool TLogFilter_Form::SaveFilters()
{
    const TLogFilterFileResult result = SaveLogFilters(m_fileName, m_filters);
    if (!result.Ok)
        ShowLogError(result.Error);
    return result.Ok;
}

// Rebuilds all rows from m_filters and selects the given row, or the first one when the number is
// out of range, as with -1.
void TLogFilter_Form::FillFilterList(int selected)
{
    // Keeps filterChecked from taking changes made during the rebuild for the user's.
    m_filling = true;
    Filter_LB->clear();
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
        auto* item = new QListWidgetItem(LogFilterRowText(m_filters[i]));
        item->setData(FilterIdRole, int(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_filters[i].bActive ? Qt::Checked : Qt::Unchecked);
        Filter_LB->addItem(item);
    }
    m_filling = false;
    if (Filter_LB->count() > 0)
        Filter_LB->setCurrentRow(selected < 0 || selected >= Filter_LB->count() ? 0 : selected);
}

// Gives an index into m_filters, or -1 without a current row; callers must test for that before
// using it.
int TLogFilter_Form::selectedFilter() const
{
    const QListWidgetItem* item = Filter_LB->currentItem();
    return item ? item->data(FilterIdRole).toInt() : -1;
}

void TLogFilter_Form::PrepareShow()
{
    // The inner dialog learns the instance number here, so a number set later reaches it with the
    // next PrepareShow.
    FilterSetForm->SetInstance(m_instance);
    // LoadLogFilters appends, so without this every further showing would list the filters once
    // more.
    ClearFilters();
    LoadFilters();
    FillFilterList(-1);
}

void TLogFilter_Form::Add_TBClick()
{
    TLogFilter filter;
    InitFilter(filter);
    FilterSetForm->SetFilter(filter);
    // Runs the inner dialog until it is closed; on Cancel m_filters stays as it was.
    if (ctl::DialogSeam::exec(*FilterSetForm) == QDialog::Accepted) {
        m_filters.push_back(FilterSetForm->Filter());
        FillFilterList(-1);
    }
    if (Filter_LB->count() > 0)
        Filter_LB->setCurrentRow(Filter_LB->count() - 1);
}

void TLogFilter_Form::Edit_TBClick()
{
    const int id = selectedFilter();
    if (id < 0)
        return;
    // Taken before the rebuild, which clears the list and with it the current row.
    const int row = Filter_LB->currentRow();
    FilterSetForm->SetFilter(m_filters[std::size_t(id)]);
    if (ctl::DialogSeam::exec(*FilterSetForm) != QDialog::Accepted)
        return;
    m_filters[std::size_t(id)] = FilterSetForm->Filter();
    FillFilterList(row);
}

void TLogFilter_Form::Del_TBClick()
{
    const int id = selectedFilter();
    if (id < 0)
        return;
    if (!AskLogQuestion(QStringLiteral("The selected Filter will be deleted! Are you sure?")))
        return;
    m_filters.erase(m_filters.begin() + id);
    // The filters behind the erased one have moved down by one, so the old rows would point to the
    // wrong filters: after erasing index 1, the former index 2 is 1.
    FillFilterList(-1);
}

// Takes a click on a row's check box straight into bActive. The row text does not show this
// switch, so no rebuild is needed.
void TLogFilter_Form::filterChecked(QListWidgetItem* item)
{
    if (m_filling || !item)
        return;
    const int id = item->data(FilterIdRole).toInt();
    if (id >= 0 && id < int(m_filters.size()))
        m_filters[std::size_t(id)].bActive = item->checkState() == Qt::Checked;
}

void TLogFilter_Form::Ok_BitBtnClick()
{
    // Saves before closing; SaveFilters itself passes an error to ShowLogError.
    SaveFilters();
    accept();
}
