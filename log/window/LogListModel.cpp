/*
 * Keeps the log list's rows in a deque and serves them to the view by role. New rows go in at the
 * end and surplus ones leave at the front. Row changes run between the base class's begin and end
 * calls, so the view and its selection follow them.
 */
#include "log/window/LogListModel.h"

#include <QBrush>
#include <QColor>

QColor LogLevelColor(int level)
{
    switch (level) {
    case 0:
        return QColor(143, 207, 241);
    case 1:
        return QColor(255, 128, 128);
    case 2:
        return QColor(240, 224, 144);
    case 4:
        return QColor(0xDA, 0xDA, 0xDA);
    // Level 3, a row's default, ends here as well as unknown levels.
    default:
        return QColor(Qt::white);
    }
}

int TLogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TLogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TRow& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.Text;
    case LevelRole:
        return row.Level;
    case Qt::BackgroundRole:
        return QBrush(m_entryColor ? LogLevelColor(row.Level) : QColor(Qt::white));
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case Qt::SizeHintRole:
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    default:
        return {};
    }
}

void TLogListModel::AppendRows(const std::vector<TRow>& rows)
{
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    // The last index is inclusive: 3 rows added to 10 are announced as 10 to 12. An empty batch
    // would put last before first, hence the early return.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void TLogListModel::TrimTo(int maxRows)
{
    // A negative limit counts as 0. With 1005 rows and a limit of 1000, rows 0 to 4 go.
    const int excess = int(m_rows.size()) - std::max(maxRows, 0);
    if (excess <= 0)
        return;
    beginRemoveRows({}, 0, excess - 1);
    m_rows.erase(m_rows.begin(), m_rows.begin() + excess);
    endRemoveRows();
}

void TLogListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TLogListModel::SetEntryColor(bool on)
{
    if (on == m_entryColor)
        return;
    m_entryColor = on;
    if (!m_rows.empty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::BackgroundRole});
}
