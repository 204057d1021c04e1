#pragma once
// The licence text window: shows "License/license-readme.txt" of the program folder, read again
// every time it is shown. Created once at start-up, owned by the application, shown modally
// from the About box.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TLicense_Form : public QDialog {
    Q_OBJECT
public:
    explicit TLicense_Form(QWidget* parent = nullptr);

    // The file shown; the program folder's "License/license-readme.txt" unless a test sets one.
    QString LicenseFileName() const;
    void SetLicenseFileName(const QString& fileName) { m_fileName = fileName; }

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Bottom_Panel = nullptr;
    QPushButton* OK_BitBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void Bottom_PanelResize();

    QString m_fileName;
};
