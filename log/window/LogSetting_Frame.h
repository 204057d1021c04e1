#pragma once
// Edits a copy of the log settings: shown on the log page of the settings dialog, created
// once by the log window, which loads the settings file through it at start.

#include "log/LogProperties.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

class TLogSetting_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TLogSetting_Frame(QWidget* parent = nullptr);

    void SetDefaultLogDir(const QString& dir) { m_defaultLogDir = dir; }

    void LoadLogProperties(const QString& fileName);
    bool SaveLogProperties(const QString& fileName) const;
    void SetLogProperties(const TLogProperties& props) { m_props = props; }
    const TLogProperties& LogProperties() const { return m_props; }
    void ShowLogProperties();
    // The viewer's full name from the frame's viewer folder (empty when the folder is missing).
    void SetViewerExe();
    QString ViewerExe() const { return m_viewerExe; }
    // SetViewerExe, then tells the log window (viewerChanged).
    void ApplyLogSetting();
    static void TogglePathEdit(bool down, QWidget* panel, QLineEdit* edit);

    QFrame* Path_Panel;
    QLabel* LogPath_Label;
    QToolButton* LogPath_TB;
    QToolButton* EditPath_TB;
    QLineEdit* Path_Edit;
    QComboBox* Level_ComboBox;
    QSpinBox* DiskSize_SpinEdit;
    QSpinBox* Files_SpinEdit;
    QSpinBox* Oldest_SpinEdit;
    QCheckBox* ShowLog_CB;
    QCheckBox* FilterAct_CB;
    QCheckBox* ZipFiles_CB;
    QSpinBox* LogLen_SpinEdit;
    QSpinBox* NoOfLines_SpinEdit;
    QCheckBox* DateTime_CB;
    QCheckBox* Color_CB;
    QCheckBox* LogHex_CB;
    QCheckBox* LogString_CB;
    QFrame* Quenmark_Panel;
    QLabel* QuenmarkPath_Label;
    QToolButton* QuenmarkPath_TB;
    QToolButton* EditQuenmark_TB;
    QLineEdit* Quenmark_Edit;

signals:
    void viewerChanged(const QString& viewerExe);

public slots:
    void LogPath_TBClick();
    void QuenmarkPath_TBClick();

private:
    void showPath(QLabel* label, QLineEdit* edit, const QString& path);

    TLogProperties m_props;
    QString m_defaultLogDir;
    QString m_viewerExe;
};
