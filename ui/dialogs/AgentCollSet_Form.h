#pragma once
// "Agent Collection Settings": settings meant for a collection of agents at once, in pages chosen
// from a small page tree, each group with a mark that says whether it is to be applied. It owns
// the two receiver lists it edits. Created once with the other dialogs; nothing opens it yet.
// Window thread.

#include "model/ModelRecords.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TNotifyReceiver_Frame;
class TReceiverAddr_Form;

class TAgentCollSet_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int StripChecked = 32768;   // $00BBGGRR green
    static constexpr int StripUnchecked = 8421504; // grey

    TAgentCollSet_Form(TReceiverAddr_Form* addrForm, QWidget* parent = nullptr);

    // One group with its apply mark on a strip at its left.
    struct TMarkedGroup {
        QCheckBox* Mark = nullptr;
        QFrame* Strip = nullptr;
    };

    QTreeWidget* Set_VST = nullptr;
    QTabWidget* Settings_PageControl = nullptr;
    std::vector<TMarkedGroup> Marks; // in the order of their names below
    QComboBox* Mib_ComboBox = nullptr;
    std::vector<QCheckBox*> Options; // the option check boxes of every page
    QRadioButton* Polling_RB = nullptr;
    QRadioButton* Signalling_RB = nullptr;
    QTabWidget* Monitoring_PageControl = nullptr; // "Control", "Connect", "Init"
    QSpinBox* StartDelay_SpinEdit = nullptr;
    QRadioButton* GlobalState_RB = nullptr;
    QRadioButton* Template_RB = nullptr;
    QSpinBox* Threshold_SpinEdit = nullptr;
    QTabWidget* Notify_PageControl = nullptr; // "eMail", "SMS"
    QLineEdit* MailSender_Edit = nullptr;
    QLineEdit* MailSubject_Edit = nullptr;
    QLineEdit* MailCaption_Edit = nullptr;
    QLineEdit* SmsSender_Edit = nullptr;
    QLineEdit* SmsSubject_Edit = nullptr;
    QLineEdit* SmsCaption_Edit = nullptr;
    TNotifyReceiver_Frame* MailReceiver_Frame = nullptr;
    TNotifyReceiver_Frame* SmsReceiver_Frame = nullptr;

    std::shared_ptr<TAddrList> MailList() const { return m_mailList; }
    std::shared_ptr<TAddrList> SmsList() const { return m_smsList; }
    // The page the tree node stands for; -1 for the root.
    static int PageOf(const QTreeWidgetItem* item);
    // The strip colour ($00BBGGRR) a mark gives.
    static int StripColour(bool checked) { return checked ? StripChecked : StripUnchecked; }

public slots:
    void Set_VSTChange();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* MarkedGroup(const char* markName, const QString& title, QWidget* content);
    QCheckBox* Option(const QString& text);
    QWidget* BuildGeneralPage();
    QWidget* BuildMonitoringPage();
    QWidget* BuildNotificationPage(TReceiverAddr_Form* addrForm);
    QWidget* BuildRemotePage();

    std::shared_ptr<TAddrList> m_mailList = std::make_shared<TAddrList>();
    std::shared_ptr<TAddrList> m_smsList = std::make_shared<TAddrList>();
    std::vector<QWidget*> m_pages;
};
