#pragma once
// The editor of one receiver list (mail addresses or SMS numbers, each with an optional name),
// placed in the settings and agent dialogs. It changes the bound list at once; whether Cancel of
// the host undoes that is the host's business. It keeps the list alive while bound. GUI thread.

#include "model/ModelRecords.h"

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <memory>

class TReceiverAddr_Form;

class TNotifyReceiver_Frame : public QWidget {
    Q_OBJECT
public:
    // The address dialog is borrowed; it outlives the frame.
    explicit TNotifyReceiver_Frame(TReceiverAddr_Form* addrForm, QWidget* parent = nullptr);

    // Mode 0 mail, 1 SMS; the default button shows only with showDefault.
    void SetList(std::shared_ptr<TAddrList> list, int mode, bool showDefault);
    void RefreshList();
    // False, after a message, when the list already holds the address (case-sensitive).
    bool CheckAddress(const QString& address);
    static void CopyList(const TAddrList& source, TAddrList& target);
    // "addr [name]", or the address alone.
    static QString DisplayText(const TAddrEntry& entry);

    void AddClick();
    void DelClick();
    void DelAllClick();
    void GetDefaultClick();

    QListWidget* Addr_ListBox = nullptr;
    QPushButton* Add_TB = nullptr;
    QPushButton* Del_TB = nullptr;
    QPushButton* DelAll_TB = nullptr;
    QPushButton* GetDefault_TB = nullptr;

private:
    TReceiverAddr_Form* m_addrForm;
    std::shared_ptr<TAddrList> m_list;
    int m_mode = 0;
};
