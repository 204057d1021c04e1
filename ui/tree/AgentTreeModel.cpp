/*
 * Presents a node tree to Qt views without copying it: each index carries its node's pointer, and
 * texts, images and check states are read from the tree on demand. The tree's top node is never
 * shown and stands for the invalid index in both directions. As the tree's observer the model
 * turns each announced change into the matching begin and end calls or signals, so the tree has to
 * announce a change before making it and confirm it afterwards. Ticks, focus and expansion leave
 * as signals for others to act on.
 */
#include "ui/tree/AgentTreeModel.h"

#include "ui/StateImages.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Colour numbers are blue in the high byte ($00BBGGRR).
QColor Bgr(uint32_t v)
{
    // For example 0x800000 gives QColor(0, 0, 128), a dark blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QIcon Glyph(const QColor& colour, const QString& letter)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(colour.darker(150));
    p.setBrush(colour.lighter(170));
    p.drawRect(1, 1, 13, 13);
    p.setPen(colour.darker(200));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, letter);
    return QIcon(pm);
}

const char* const ColumnCaptions[TAgentTree::ColumnCount] = {
    "Agent", "Add. Info", "Stat", "Config", "last Check", "last OK", "", "", "Status-Info"};

} // namespace

TAgentTreeModel::TAgentTreeModel(TAgentTree& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree)
{
    m_tree.SetObserver(this);
}

TAgentTreeModel::~TAgentTreeModel()
{
    // The tree is called here, so it must outlive the model; unregistering keeps it from notifying
    // a destroyed observer.
    m_tree.SetObserver(nullptr);
}

const QVector<QIcon>& TAgentTreeModel::TreeImageList()
{
    // Built on the first call rather than at program start, because pixmaps need a running GUI
    // application. Places not filled below hold null icons, which paint nothing.
    static const QVector<QIcon> images = [] {
        QVector<QIcon> list(17);
        list[6] = Glyph(QColor(0, 120, 200), "S");
        list[7] = Glyph(QColor(0, 150, 80), "T");
        list[8] = Glyph(QColor(160, 80, 0), "1");
        list[12] = Glyph(QColor(100, 100, 100), "P");
        list[16] = Glyph(QColor(20, 60, 160), "N");
        return list;
    }();
    return images;
}

// The order of the tests matters: column 1 has one colour for every kind, and the kinds outside
// the four-row tables are dealt with before a kind is used as a table row. A new kind needs its
// own test before that point. A highlighted agent below level 0 gets 0xFFFF80 in column 0, which
// is QColor(128, 255, 255), but stays 0x800000 in column 3.
QColor TAgentTreeModel::CellColour(TAgentTreeNodeKind kind, int level, int column, bool highlighted)
{
    if (column == 1)
        return Bgr(0x800000);
    if ((column != 0 && column != 3) || kind == nkTemplate || kind == nkRequest)
        return Qt::black;
    if (kind == nkNone)
        return Bgr(highlighted ? 0xFFFFFF : 0x404040);
    const bool root = kind == nkNetwork || level == 0;
    // Normal and highlighted colours of root, region, cluster and agent; column 3 keeps the normal.
    static const uint32_t normal[] = {0x004000, 0x000080, 0x006C6C, 0x800000};
    static const uint32_t bright[] = {0x80FF80, 0x8080FF, 0x00ACAC, 0xFFFF80};
    const int row = root ? 0 : static_cast<int>(kind);
    return Bgr(column == 0 && highlighted ? bright[row] : normal[row]);
}

TAgentTreeNode* TAgentTreeModel::NodeOf(const QModelIndex& index) const
{
    // The pointer is the one index() or IndexOf stored, so the index must belong to this model and
    // its node must still exist.
    return index.isValid() ? static_cast<TAgentTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TAgentTreeModel::IndexOf(const TAgentTreeNode* node, int column) const
{
    // The top node becomes the invalid index, which is how Qt names the root; the insert, remove
    // and move notices rely on this for top-level rows.
    if (!node || node == m_tree.Top())
        return QModelIndex();
    return createIndex(node->Row(), column, const_cast<TAgentTreeNode*>(node));
}

QModelIndex TAgentTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children, the usual Qt convention, and rowCount keeps the same rule.
    if (column < 0 || column >= TAgentTree::ColumnCount || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const TAgentTreeNode* p = parent.isValid() ? NodeOf(parent) : m_tree.Top();
    if (row < 0 || row >= static_cast<int>(p->Children.size()))
        return QModelIndex();
    return createIndex(row, column, p->Children[row].get());
}

QModelIndex TAgentTreeModel::parent(const QModelIndex& child) const
{
    const TAgentTreeNode* node = NodeOf(child);
    if (!node || !node->Parent || node->Parent == m_tree.Top())
        return QModelIndex();
    return IndexOf(node->Parent);
}

int TAgentTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TAgentTreeNode* p = parent.isValid() ? NodeOf(parent) : m_tree.Top();
    return static_cast<int>(p->Children.size());
}

int TAgentTreeModel::columnCount(const QModelIndex&) const
{
    return TAgentTree::ColumnCount;
}

QIcon TAgentTreeModel::Column0Icon(const TAgentTreeNode* node) const
{
    // Qt has one decoration per cell: the state image and the normal image side by side.
    const int state = m_tree.StateImageIndex(node, 0);
    const int normal = m_tree.NormalImageIndex(node, 0);
    if (state < 0 && normal < 0)
        return QIcon();
    // One key for the pair, shifted by one so that -1 (no image) fits: state 2 with normal 6 gives
    // 307, normal 6 alone gives 7. Keys stay distinct while normal image indices are below 99.
    const int key = (state + 1) * 100 + normal + 1;
    auto it = m_column0Icons.find(key);
    if (it != m_column0Icons.end())
        return *it;
    // Both images need 16 + 2 + 16 = 34 pixels, which is why x moves on by 18; a single image
    // takes 16.
    QPixmap pm(normal >= 0 && state >= 0 ? Column0IconSize.width() : 16, Column0IconSize.height());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    int x = 0;
    if (state >= 0 && state < AmpelImages().size()) {
        AmpelImages()[state].paint(&p, QRect(x, 0, 16, 16));
        x += 18;
    }
    if (normal >= 0 && normal < TreeImageList().size())
        TreeImageList()[normal].paint(&p, QRect(x, 0, 16, 16));
    // The painter must let go of the pixmap before an icon is made from it.
    p.end();
    return *m_column0Icons.insert(key, QIcon(pm));
}

QVariant TAgentTreeModel::data(const QModelIndex& index, int role) const
{
    const TAgentTreeNode* node = NodeOf(index);
    // Until the tree is loaded the cells are empty, even for valid indexes.
    if (!node || !m_tree.Loaded())
        return QVariant();
    const int column = index.column();
    const TAgentTreeNodeData& d = node->Data;
    switch (role) {
    case Qt::DisplayRole:
        return m_tree.CellText(node, column);
    case Qt::DecorationRole: {
        if (column == 0)
            return Column0Icon(node);
        const int image = column == 2 ? m_tree.StateImageIndex(node, column) : m_tree.NormalImageIndex(node, column);
        const QVector<QIcon>& list = column == 2 ? AmpelImages() : TreeImageList();
        return image >= 0 && image < list.size() ? QVariant(list[image]) : QVariant();
    }
    // An empty value, unlike Qt::Unchecked, makes the view draw no box at all, so only agents have
    // one.
    case Qt::CheckStateRole:
        if (column == 0 && d.Kind == nkAgent)
            return d.Checked ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        // The model does not know which rows are highlighted and always gives the normal colour; a
        // painter that knows can call CellColour itself.
        return CellColour(d.Kind, d.Level, column, false);
    case Qt::FontRole: {
        QFont font;
        // This relies on the order of the enumeration: the kinds up to nkAgent are bold in column
        // 0.
        font.setBold(column == 0 && d.Kind <= nkAgent);
        return font;
    }
    default:
        return QVariant();
    }
}

bool TAgentTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TAgentTreeNode* node = NodeOf(index);
    if (!node || role != Qt::CheckStateRole || index.column() != 0 || node->Data.Kind != nkAgent || !m_tree.Loaded())
        return false;
    // The box is not set here: the tick asks for a connect, and the agent's connect and
    // disconnect hooks set the box when the state really changed.
    emit AgentCheckToggled(node, value.toInt() == Qt::Checked);
    // Makes the view read the box again from Data.Checked, so it shows the real state and not the
    // click.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TAgentTreeModel::flags(const QModelIndex& index) const
{
    const TAgentTreeNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    // Every node accepts a drop as far as the flags go; whether a given move makes sense is not
    // decided here.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (node->Data.Kind != nkNetwork && node->Data.Kind != nkNone)
        f |= Qt::ItemIsDragEnabled;
    if (index.column() == 0 && node->Data.Kind == nkAgent)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TAgentTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TAgentTree::ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(ColumnCaptions[section]);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::darkBlue);
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return QVariant();
}

void TAgentTreeModel::NodesAboutToBeInserted(TAgentTreeNode* parent, int first, int last)
{
    // The parent's index is taken while the old rows still stand. The range includes last, and
    // NodesInserted must follow before any other structural change is announced.
    beginInsertRows(IndexOf(parent), first, last);
}

void TAgentTreeModel::NodesInserted()
{
    endInsertRows();
}

void TAgentTreeModel::NodesAboutToBeRemoved(TAgentTreeNode* parent, int first, int last)
{
    beginRemoveRows(IndexOf(parent), first, last);
}

void TAgentTreeModel::NodesRemoved()
{
    endRemoveRows();
}

void TAgentTreeModel::EmitChanged(const TAgentTreeNode* parent)
{
    // Without this the range would end at row -1.
    if (parent->Children.empty())
        return;
    const QModelIndex p = IndexOf(parent);
    emit dataChanged(index(0, 0, p), index(static_cast<int>(parent->Children.size()) - 1, TAgentTree::ColumnCount - 1, p));
    // One dataChanged covers rows under a single parent only, so each level below needs its own
    // signal.
    for (const auto& child : parent->Children)
        EmitChanged(child.get());
}

void TAgentTreeModel::NodesChanged()
{
    EmitChanged(m_tree.Top());
}

// Up to 256 nodes are told one by one, as are all of them when no shown-rows function is set.
// Above that the work turns round: with 5000 changed nodes and 40 shown rows, each node costs a
// binary search among 40 entries and at most 40 signals go out.
void TAgentTreeModel::NodeRowsChanged(const std::vector<TAgentTreeNode*>& nodes)
{
    const auto tell = [this](const QModelIndex& first) {
        if (first.isValid())
            emit dataChanged(first, first.siblingAtColumn(TAgentTree::ColumnCount - 1));
    };
    if (nodes.size() <= kRowsToldOneByOne || !m_shownRows) {
        for (const TAgentTreeNode* node : nodes)
            tell(IndexOf(node));
        return;
    }
    // The shown rows are few: each changed node is looked for among them.
    const std::vector<QModelIndex> shownRows = m_shownRows();
    std::vector<std::pair<const TAgentTreeNode*, std::size_t>> shown;
    shown.reserve(shownRows.size());
    for (std::size_t i = 0; i < shownRows.size(); ++i)
        shown.push_back({NodeOf(shownRows[i]), i});
    // Sorted by node pointer for the search; the second member remembers the row's place on
    // screen.
    std::sort(shown.begin(), shown.end());
    std::vector<char> changed(shownRows.size(), 0);
    for (const TAgentTreeNode* node : nodes) {
        // Zero is the smallest possible position, so the search lands on the node's entry whatever
        // its place.
        const auto at = std::lower_bound(shown.begin(), shown.end(), std::make_pair(node, std::size_t{0}));
        if (at != shown.end() && at->first == node)
            changed[at->second] = 1;
    }
    // Told from the marks, a node listed twice gives one signal, and the signals run from top to
    // bottom.
    for (std::size_t i = 0; i < shownRows.size(); ++i)
        if (changed[i])
            tell(shownRows[i]);
}

void TAgentTreeModel::BuildStarted()
{
    // From here to BuildFinished no index may be used, and persistent indexes do not survive; the
    // reset spares the view a notice for each node.
    beginResetModel();
}

void TAgentTreeModel::BuildFinished()
{
    endResetModel();
}

void TAgentTreeModel::FocusChanged(TAgentTreeNode* node, bool centre)
{
    emit FocusRequested(IndexOf(node), centre);
}

void TAgentTreeModel::ExpandRequested(TAgentTreeNode* node, bool expand, bool recursive)
{
    emit ExpandIndex(IndexOf(node), expand, recursive);
}

void TAgentTreeModel::NodeAboutToBeMoved(TAgentTreeNode* from, int row, TAgentTreeNode* to, int beforeRow)
{
    // beforeRow counts rows as they are before the move: moving row 2 one place down under the
    // same parent takes 4, not 3. Qt refuses 2 and 3 there as no move at all, and the result is
    // not checked here, so the tree must not announce such a move.
    beginMoveRows(IndexOf(from), row, row, IndexOf(to), beforeRow);
}

void TAgentTreeModel::NodeMoved()
{
    endMoveRows();
}

void TAgentTreeModel::ChildrenAboutToBeReordered(TAgentTreeNode* parent)
{
    // The signal goes first because views may create persistent indexes in answer to it, and those
    // have to be in the list saved below.
    emit layoutAboutToBeChanged({QPersistentModelIndex(IndexOf(parent))}, QAbstractItemModel::VerticalSortHint);
    m_reordered.clear();
    for (const QModelIndex& index : persistentIndexList())
        m_reordered.emplace_back(NodeOf(index), index.column());
}

void TAgentTreeModel::ChildrenReordered(TAgentTreeNode* parent)
{
    // The nodes stay, only their rows change: each persistent index follows its node.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Saved nodes and present indexes are matched by position, so no persistent index may be added
    // or dropped between the two calls.
    for (std::size_t i = 0; i < m_reordered.size() && i < static_cast<std::size_t>(before.size()); ++i)
        after.append(IndexOf(m_reordered[i].first, m_reordered[i].second));
    // changePersistentIndexList needs two lists of equal length, hence the cut.
    changePersistentIndexList(before.mid(0, after.size()), after);
    m_reordered.clear();
    emit layoutChanged({QPersistentModelIndex(IndexOf(parent))}, QAbstractItemModel::VerticalSortHint);
}

QStringList TAgentTreeModel::mimeTypes() const
{
    return {TAgentTreeMimeData::Format};
}

QMimeData* TAgentTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // The drag carries the node as a pointer, usable only inside this process and while the node
    // lives. The caller takes ownership of the object.
    auto* data = new TAgentTreeMimeData;
    data->Model = this;
    // A row drag lists an index for each of its columns, all with the same node, so the first is
    // enough.
    data->Node = indexes.isEmpty() ? nullptr : NodeOf(indexes.front());
    // The bytes stay empty; the entry is there so that the format is found when Qt compares it
    // with mimeTypes().
    data->setData(TAgentTreeMimeData::Format, QByteArray());
    return data;
}
