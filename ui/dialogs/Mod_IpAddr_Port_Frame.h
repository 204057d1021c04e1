#pragma once
// The inline editor of one IPv4 address (four octet fields) and a port, which keeps every field a
// valid number while the operator types or pastes, so that its hosts (settings and agent dialogs)
// read a well-formed address and port at any time. Owned by its host dialog; GUI thread only.

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <array>

class TMod_IpAddr_Port_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TMod_IpAddr_Port_Frame(QWidget* parent = nullptr);

    void SetIpAddress(const QString& address);
    QString GetIpAddress() const;
    // Clamped to 0..65535.
    void SetPort(int port);
    // 0 when the field is not all digits.
    int GetPort() const;
    void SetEditable(bool editable);
    void SetPortVisible(bool visible);

    QLineEdit* Ip1_Edit = nullptr;
    QLineEdit* Ip2_Edit = nullptr;
    QLineEdit* Ip3_Edit = nullptr;
    QLineEdit* Ip4_Edit = nullptr;
    QLineEdit* Port_Edit = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Normalize(QLineEdit* edit, int maximum);
    int OctetIndex(const QObject* edit) const;
    void FocusOctet(int index);

    std::array<QLineEdit*, 4> m_octets{};
};
