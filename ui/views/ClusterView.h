#pragma once
// What a cluster's status window and its site window share: the cluster's index and its list of
// members, the title in the window's bar, adding and removing a member, the tiles the window
// parents and detaches, and the show and close actions that place the window and store its place.
// TConsoleViews owns the windows; the tiles are never the window's. Window thread only.

#include <QList>
#include <QWidget>

class IViewHost;
struct TAgentEntry;
namespace ctl {
class TCanvasPanelEx;
}

class TClusterView : public QWidget {
    Q_OBJECT
public:
    ~TClusterView() override;

    int ClusterIndex = 0;
    // Borrowed, in display order: the release of an agent's views takes its entry out of every
    // window before the entry goes.
    QList<TAgentEntry*> Members;

    void SetTitle(const QString& shortName);
    QString Title() const;
    void ShowAgentTree(bool show);
    // Closes the window with its close actions when it is shown; a hidden window is left alone,
    // so that it never undoes another window's hiding of the main window.
    void CloseView();
    // Whether its last show centred it for want of a stored position.
    bool OpenedCentred() const { return m_centred; }

protected:
    struct TLook {
        QString Kind;       // the window title's middle part
        QString PlaceKey;   // prefix of the stored position's key
        int Background = 0; // colour number
    };
    TClusterView(IViewHost& host, TLook look, QWidget* parent);

    // Set once by the subclass's constructor: the bar holding the title, and the widget that
    // parents the tiles of type tileType.
    void SetParts(ctl::TCanvasPanelEx* titleBar, QWidget* tileParent, const QMetaObject& tileType);
    void AddMember(TAgentEntry& entry);
    void RemoveMember(TAgentEntry& entry, bool detachTile);
    void UpdateWindowTitle();

    virtual void Arrange() = 0;
    virtual QWidget* TileWidgetOf(const TAgentEntry& entry) const = 0;
    virtual void TitleChanged() {}
    // Whether the arrangement leaves nothing to show, so that the window closes.
    virtual bool NothingToShow() const { return false; }

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    IViewHost& m_host;
    bool m_placed = false; // has its place since it was last closed
    bool m_centred = false;

private:
    void DetachTiles();
    QString PlaceKey() const;

    TLook m_look;
    ctl::TCanvasPanelEx* m_titleBar = nullptr;
    QWidget* m_tileParent = nullptr;
    const QMetaObject* m_tileType = nullptr;
};
