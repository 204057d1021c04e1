#include "ui/tree/AgentTreeColumnLayout.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int NarrowWidth = 20;

const char* const ItemCaptions[] = { "StatusView", "SiteView", "Config", "State", "last Check", "last Success", "Add. Info",
    "Status Info" };
const char* const ItemNames[] = { "pmStatusView", "pmSiteView", "pmConfig", "pmState", "pmLastCheck", "pmLastSucc", "pmInfo",
    "pmiStatInfo" };

// Default width and position per column (position -1: not set, -2: no width kept).
struct TColumnDefault {
    int width;
    int position;
};
constexpr TColumnDefault Defaults[] = { { 200, -1 }, { 100, 7 }, { 20, 4 }, { 120, 3 }, { 150, 5 }, { 150, 6 }, { 20, 0 },
    { 20, 1 }, { -1, 8 } };

QString ValueName(char kind, int column)
{
    return QStringLiteral("%1_%2_agent_tree").arg(QLatin1Char(kind)).arg(column);
}

} // namespace

TAgentTreeColumnLayout::TAgentTreeColumnLayout(QHeaderView* header, Platform::TRegistryStore store, QString key, QObject* parent)
    : QObject(parent), m_header(header), m_store(std::move(store)), m_key(std::move(key)), m_menu(new QMenu(header))
{
    m_menu->setObjectName(QStringLiteral("TreePopupMenu"));
    for (size_t i = 0; i < m_items.size(); ++i) {
        QAction* action = m_menu->addAction(QString::fromLatin1(ItemCaptions[i]));
        action->setObjectName(QString::fromLatin1(ItemNames[i]));
        action->setCheckable(true);
        action->setChecked(true);
        action->setData(ItemColumns[i]);
        // Qt has already toggled the check mark when triggered fires.
        connect(action, &QAction::triggered, this, [this] { ApplyColumnVisibility(); });
        m_items[i] = action;
    }
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QHeaderView::customContextMenuRequested, this,
        [this](const QPoint& at) { m_menu->popup(m_header->mapToGlobal(at)); });
}

void TAgentTreeColumnLayout::SetColumn(int column, int item, int position, bool visible)
{
    m_header->setSectionHidden(column, !visible);
    const int from = m_header->visualIndex(column);
    const int to = std::clamp(position, 0, m_header->count() - 1);
    if (from >= 0 && from != to)
        m_header->moveSection(from, to);
    QAction* action = m_items[static_cast<size_t>(item)];
    action->setChecked(visible);
    action->setData(column);
}

void TAgentTreeColumnLayout::ApplyColumnVisibility()
{
    for (size_t i = 0; i < m_items.size(); ++i)
        m_header->setSectionHidden(ItemColumns[i], !m_items[i]->isChecked());
}

void TAgentTreeColumnLayout::ApplyDefaults()
{
    // From the natural order, as a first start has it.
    for (int column = 0; column < m_header->count(); ++column)
        m_header->moveSection(m_header->visualIndex(column), column);
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int column = ItemColumns[i];
        SetColumn(column, static_cast<int>(i), Defaults[column].position, true);
    }
    m_header->setSectionHidden(0, false);
    for (int column : WidthColumns)
        m_header->resizeSection(column, DefaultWidth(column));
    FixNarrowColumns();
}

int TAgentTreeColumnLayout::DefaultWidth(int column) const
{
    // The default widths were laid out for a narrower font and indentation than this system's:
    // they are the least, never a cut of the caption or of a usual name or time.
    const int content = m_contentWidth ? m_contentWidth(column) : 0;
    return std::max({ Defaults[column].width, m_header->sectionSizeHint(column), content });
}

void TAgentTreeColumnLayout::FixNarrowColumns()
{
    m_header->setMinimumSectionSize(std::min(m_header->minimumSectionSize(), NarrowWidth));
    for (int column : { 2, 6, 7 }) {
        m_header->setSectionResizeMode(column, QHeaderView::Fixed);
        // A captioned narrow column ("Stat") is as wide as its caption needs.
        const bool captioned = !m_header->model()->headerData(column, Qt::Horizontal).toString().isEmpty();
        m_header->resizeSection(column, captioned ? std::max(NarrowWidth, m_header->sectionSizeHint(column)) : NarrowWidth);
    }
    m_header->setSectionResizeMode(8, QHeaderView::Stretch);
}

void TAgentTreeColumnLayout::LoadColumnLayout()
{
    struct TStored {
        int column;
        int item;
        int position;
        bool visible;
    };
    std::vector<TStored> stored;
    std::vector<int> widths;
    bool complete = !m_key.isEmpty() && m_store.KeyExists(m_key);
    for (size_t i = 0; complete && i < m_items.size(); ++i) {
        const int column = ItemColumns[i];
        const std::optional<int32_t> v = m_store.ReadInteger(m_key, ValueName('v', column));
        const std::optional<int32_t> p = m_store.ReadInteger(m_key, ValueName('p', column));
        complete = v && p;
        if (complete)
            stored.push_back({ column, static_cast<int>(i), *p, *v != 0 });
    }
    for (int column : WidthColumns) {
        if (!complete)
            break;
        const std::optional<int32_t> w = m_store.ReadInteger(m_key, ValueName('w', column));
        complete = w.has_value();
        if (complete)
            widths.push_back(std::max(1, *w));
    }
    if (!complete) {
        ApplyDefaults();
        m_header->viewport()->update();
        return;
    }
    // Ascending saved position: each move then lands where it was saved, whatever the order of
    // the columns was (moving them in menu order would shift earlier ones again).
    std::stable_sort(stored.begin(), stored.end(), [](const TStored& a, const TStored& b) { return a.position < b.position; });
    for (const TStored& s : stored)
        SetColumn(s.column, s.item, s.position, s.visible);
    for (size_t i = 0; i < WidthColumns.size(); ++i)
        m_header->resizeSection(WidthColumns[i], widths[i]);
    m_header->setSectionHidden(0, false);
    FixNarrowColumns();
    m_header->viewport()->update();
}

void TAgentTreeColumnLayout::SaveColumnLayout()
{
    if (m_key.isEmpty())
        return;
    std::vector<Platform::TRegValue> values;
    for (int column : WidthColumns) {
        // A hidden section reports no width; shown for a moment it gives back the one it keeps.
        const bool hidden = m_header->isSectionHidden(column);
        if (hidden)
            m_header->showSection(column);
        values.push_back({ ValueName('w', column), static_cast<int32_t>(m_header->sectionSize(column)) });
        if (hidden)
            m_header->hideSection(column);
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int column = ItemColumns[i];
        values.push_back({ ValueName('v', column), static_cast<int32_t>(m_header->isSectionHidden(column) ? 0 : 1) });
        values.push_back({ ValueName('p', column), static_cast<int32_t>(m_header->visualIndex(column)) });
    }
    // A store that cannot be written keeps what it had; the next start loads that or the defaults.
    m_store.WriteValues(m_key, values);
}
