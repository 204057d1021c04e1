#pragma once
// The program's place in the system: its own folder, the user's data folder, its version
// information, and the store of window positions and sizes in the current user's registry under
// the instance key "SOFTWARE\brakovel\Orvanta\v<major>\Inst0" (shared by all console instances).
// All routines run in the GUI thread.

#include "platform/RegistryStore.h"
#include "platform/VersionInfo.h"

#include <QString>

#include <utility>
#include <vector>

// "SOFTWARE\brakovel\Orvanta": the product key, holding "AutoUpdate".
extern const QString ProductRegistryKey;

// The user's data folder ($APPDATA, else the XDG data folder, + "brakovel/Orvanta/"), created
// when missing; empty when it can be neither found nor created. Looks again on every call.
QString GetAppDataDir();

// The folder of the program file, with a trailing "/".
QString GetProgramDir();

// True and info filled when the file carries version information (only our running program
// does); false with info untouched otherwise.
bool GetFileInfo(const QString& fileName, TMyFileInfo& info);

// FileVersion of the running program; empty when there is none.
QString GetFileVersion();

// The part of the running program's FileVersion before the first "."; empty without a dot.
QString GetMajorVersion();
QString MajorVersionOf(const QString& fileVersion);

// The instance key for a file version; empty when the version has no major part.
QString InstanceKeyFor(const QString& fileVersion);

// The running program's instance key, kept after the first non-empty result.
QString GetRegistryKey();

// Window positions and sizes under one instance key of one registry store. With an empty key
// nothing is written and every load is false. Loads correct positions that no longer lie on
// the monitors.
class TWindowPosStore {
public:
    TWindowPosStore(Platform::TRegistryStore store, QString instanceKey);

    // The store of the running program: the current user's registry and GetRegistryKey().
    static TWindowPosStore Current();

    bool SaveFormPos(const QString& window, int left, int top);
    bool LoadFormPos(const QString& window, int& left, int& top) const;
    bool SaveFormSize(const QString& window, int height, int width);
    bool LoadFormSize(const QString& window, int& height, int& width) const;
    bool SaveWindowRect(const QString& window, int top, int left, int width, int height);
    bool LoadWindowRect(const QString& window, int& top, int& left, int& width, int& height) const;

private:
    bool saveInts(const std::vector<std::pair<QString, int>>& values);
    bool loadInts(const std::vector<std::pair<QString, int*>>& targets) const;

    Platform::TRegistryStore m_store;
    QString m_key;
};

// A stored position that lies off every monitor moves to 0 on that axis.
void CorrectFormPos(int& left, int& top);
// Off-screen edges move to 0 and negative sizes become 0, then the rectangle is moved up and
// left so that it ends inside the work area of the monitor nearest to its top-left corner.
void CorrectWindowRect(int& top, int& left, int& width, int& height);

// The routines of the running program, on TWindowPosStore::Current(). Saves return false when
// nothing could be written.
bool SaveFormPos(const QString& window, int left, int top);
bool LoadFormPos(const QString& window, int& left, int& top);
bool SaveFormSize(const QString& window, int height, int width);
bool LoadFormSize(const QString& window, int& height, int& width);
bool SaveWindowRect(const QString& window, int top, int left, int width, int height);
bool LoadWindowRect(const QString& window, int& top, int& left, int& width, int& height);

// The Boolean value (non-zero integer) of a key below the current user's registry root, or def
// when the key or value is missing; creates nothing.
bool ReadRegBool(const QString& keyPath, const QString& valueName, bool def);
