#pragma once
// The About box: program name as a shadowed title, version, the credits text of the
// installation, the maker's notice and contact links, and the way to the licence text.
// Created once at start-up and shown modally; it borrows the licence window.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TLicense_Form;

class QImage;

// The program's logo, drawn here: a ring of the three state colours around a monitor screen.
QImage AboutLogo(int size);

// The maker's notice and contact addresses shown in the About box (deployment values).
struct TAboutContacts {
    QString CopyRight = QStringLiteral("Copyright (c) brakovel. All rights reserved.");
    QString Mail = QStringLiteral("support@brakovel.example");
    QString Url = QStringLiteral("https://www.brakovel.example");
};

class TAbout_Form : public QDialog {
    Q_OBJECT
public:
    TAbout_Form(TLicense_Form* license, QWidget* parent = nullptr);

    // The credits file; the program folder's "License/MPL-readme.txt" unless a test sets one.
    QString CreditsFileName() const;
    void SetCreditsFileName(const QString& fileName) { m_creditsFile = fileName; }
    void SetContacts(const TAboutContacts& contacts) { m_contacts = contacts; }

    // The program's logo on its black square.
    QLabel* LogoImage = nullptr;
    QWidget* Shape2 = nullptr;
    QLabel* App_Label1 = nullptr;
    QLabel* App_Label2 = nullptr;
    QLabel* VersionLabel = nullptr;
    QPushButton* License_Btn = nullptr;
    QPlainTextEdit* Credit_Memo = nullptr;
    QLabel* CopyRight_Label = nullptr;
    QLabel* MailLabel = nullptr;
    QLabel* URLLabel = nullptr;
    QPushButton* OK_TB = nullptr;

    void MailLabelClick();
    void URLLabelClick();
    void License_BtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();

    TLicense_Form* m_license;
    QString m_creditsFile;
    TAboutContacts m_contacts;
};
