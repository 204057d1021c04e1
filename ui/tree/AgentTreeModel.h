#pragma once
// The item model of the agent tree view: a thin adapter that turns the rows and columns of the
// view into nodes of the widget-free TAgentTree and passes the tree's structural changes on to
// the view. Cell texts and images come from the tree; colours and fonts follow the tree's colour
// table. Owned by the agent tree frame, next to the tree it adapts.

#include "model/AgentTree.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QSize>
#include <QVector>

#include <functional>
#include <utility>
#include <vector>

#include <QMimeData>

// What a drag out of the tree carries: made only by the model below, so a drop whose data is not
// one of these comes from somewhere else (another program, another window).
class TAgentTreeMimeData : public QMimeData {
    Q_OBJECT
public:
    static inline const QString Format = QStringLiteral("application/x-orvanta-tree-node");
    const QAbstractItemModel* Model = nullptr;
    TAgentTreeNode* Node = nullptr;
};

class TAgentTreeModel : public QAbstractItemModel, public IAgentTreeObserver {
    Q_OBJECT
public:
    // The state light and the node's icon side by side in column 0.
    static constexpr QSize Column0IconSize { 34, 16 };
    explicit TAgentTreeModel(TAgentTree& tree, QObject* parent = nullptr);
    ~TAgentTreeModel() override;

    TAgentTree& Tree() const { return m_tree; }
    TAgentTreeNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TAgentTreeNode* node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The normal images (17) of the tree, by their fixed indices (the state images: StateImages.h).
    static const QVector<QIcon>& TreeImageList();
    // The text colour of a cell: normal or highlighted row, as the colour table gives it.
    static QColor CellColour(TAgentTreeNodeKind kind, int level, int column, bool highlighted);

    // IAgentTreeObserver
    void NodesAboutToBeInserted(TAgentTreeNode* parent, int first, int last) override;
    void NodesInserted() override;
    void NodesAboutToBeRemoved(TAgentTreeNode* parent, int first, int last) override;
    void NodesRemoved() override;
    void NodesChanged() override;
    void NodeRowsChanged(const std::vector<TAgentTreeNode*>& nodes) override;
    void BuildStarted() override;
    void BuildFinished() override;
    void FocusChanged(TAgentTreeNode* node, bool centre) override;
    void ExpandRequested(TAgentTreeNode* node, bool expand, bool recursive) override;
    void NodeAboutToBeMoved(TAgentTreeNode* from, int row, TAgentTreeNode* to, int beforeRow) override;
    void NodeMoved() override;
    void ChildrenAboutToBeReordered(TAgentTreeNode* parent) override;
    void ChildrenReordered(TAgentTreeNode* parent) override;

    // The rows the view shows now (column 0), top to bottom. With it set, a change of more rows
    // than kRowsToldOneByOne (a connect of every agent) is told for the shown rows among them
    // only: the rows out of sight are painted from the nodes when they come into sight, and each
    // row told costs the view a lookup of its place.
    static constexpr std::size_t kRowsToldOneByOne = 256;
    using TShownRows = std::function<std::vector<QModelIndex>()>;
    void SetShownRows(TShownRows shownRows) { m_shownRows = std::move(shownRows); }

    // Drag and drop inside the tree's own view: moves only, never into another program.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

signals:
    void FocusRequested(const QModelIndex& index, bool centre);
    void ExpandIndex(const QModelIndex& index, bool expand, bool recursive);
    // The operator ticked or cleared an agent's check box; the box itself is left as it was.
    void AgentCheckToggled(TAgentTreeNode* node, bool checked);

private:
    QIcon Column0Icon(const TAgentTreeNode* node) const;
    void EmitChanged(const TAgentTreeNode* parent);

    TAgentTree& m_tree;
    mutable QHash<int, QIcon> m_column0Icons;
    TShownRows m_shownRows;
    // The persistent indexes of a reordering, by node and column.
    std::vector<std::pair<TAgentTreeNode*, int>> m_reordered;
};
