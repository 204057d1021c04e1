#pragma once
// The two groups that the slot editor and the properties dialog share: "Template Properties"
// (active, send list, global state, interval with its "(send once !)" note) and "Notification"
// (mail, SMS, threshold). The note shows exactly while the interval is 0 and "Active" is on.

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QSpinBox;

struct TTemplatePropertyControls {
    QCheckBox* Active_CB = nullptr;
    QCheckBox* Request_CB = nullptr;
    QCheckBox* GlobSate_CB = nullptr;
    QSpinBox* Time_SpinEdit = nullptr;
    QLabel* Info_Label = nullptr;
    QCheckBox* NotifyMail_CB = nullptr;
    QCheckBox* NotifySms_CB = nullptr;
    QSpinBox* ErrTime_SpinEdit = nullptr;
};

// Builds both groups into the given boxes (titles set by the caller) and wires the note.
TTemplatePropertyControls BuildTemplatePropertyGroups(QGroupBox* properties, QGroupBox* notification);
void UpdateSendOnceInfo(const TTemplatePropertyControls& c);
