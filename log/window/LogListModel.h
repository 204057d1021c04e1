#pragma once
// The rows of the log window's list: display lines with their level, capped by the caller.
// Rows are coloured by level when asked to. Owned by the log window.

#include <QAbstractListModel>
#include <QSize>
#include <QString>

#include <deque>
#include <vector>

class TLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int LevelRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    struct TRow {
        QString Text;
        int Level = 3;
    };
    void AppendRows(const std::vector<TRow>& rows);
    // Drops the first rows until at most maxRows remain.
    void TrimTo(int maxRows);
    void Clear();
    void SetEntryColor(bool on);
    // Every row's size: the list scrolls sideways over this width and never cuts a row's text.
    void SetRowSize(QSize size) { m_rowSize = size; }

private:
    std::deque<TRow> m_rows;
    bool m_entryColor = false;
    QSize m_rowSize;
};

// The background of a level's rows when rows are coloured.
QColor LogLevelColor(int level);
