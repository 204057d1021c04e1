/*
 * Supplies the two cipher passwords from a private key file, making the file with random passwords
 * when there is none. LoadOrCreateCipherPasswords is the entry: it creates the file if needed and
 * then reads it back, so the result is what the disk holds. A new file is written completely under
 * a temporary name and then linked to its real one, which lets several consoles start together and
 * share one file. Failures are logged and returned as an empty optional.
 */
#include "common/CipherPasswords.h"

#include "common/LogMessage.h"
#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFirstPrintable = 0x21; // '!'
constexpr int kPrintableCount = 94; // '!' to '~'

// Lines without "=" and unknown keys are ignored, and if a key occurs twice the last one counts.
// Both passwords must be present and valid, otherwise there is no result at all.
std::optional<TCipherPasswords> ParseFile(const QByteArray& content)
{
    TCipherPasswords passwords;
    bool haveMail = false, haveSms = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        QByteArray line = rawLine;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';'))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toLower();
        // Everything after the first "=" belongs to the password, including spaces and further "="
        // signs, so it must not be trimmed.
        const QString value = QString::fromLatin1(line.mid(eq + 1));
        if (key == "mail") {
            passwords.Mail = value;
            haveMail = true;
        } else if (key == "sms") {
            passwords.Sms = value;
            haveSms = true;
        }
    }
    if (!haveMail || !haveSms || !IsValidCipherPassword(passwords.Mail) || !IsValidCipherPassword(passwords.Sms))
        return std::nullopt;
    return passwords;
}

std::optional<TCipherPasswords> ReadFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // The mask covers all group and other permissions: 0644 leaves 044 and is tightened, 0600
    // leaves 0.
    if (::stat(native.constData(), &st) == 0 && (st.st_mode & 077) != 0) {
        LogMessage("The cipher password file " + path + " was readable by others; its mode is now 0600", LOG_WARNING);
        ::chmod(native.constData(), S_IRUSR | S_IWUSR);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogMessage("The cipher password file " + path + " cannot be read: " + file.errorString(), LOG_ERROR);
        return std::nullopt;
    }
    auto passwords = ParseFile(file.readAll());
    if (!passwords)
        LogMessage("The cipher password file " + path + " does not hold two valid cipher passwords", LOG_ERROR);
    return passwords;
}

// Writes a new file; false when one appeared meanwhile (another console made it) or on error.
bool CreateFile(const QString& path, bool& existedMeanwhile)
{
    existedMeanwhile = false;
    const QFileInfo info(path);
    if (!Platform::MakePrivateDirectory(info.absolutePath())) {
        LogMessage("The folder of the cipher password file cannot be made: " + info.absolutePath(), LOG_ERROR);
        return false;
    }
    const auto mail = GenerateCipherPassword();
    const auto sms = GenerateCipherPassword();
    if (!mail || !sms) {
        LogMessage("No cipher passwords could be made: the random source failed", LOG_ERROR);
        return false;
    }
    // The temporary file lies in the target's own folder because a hard link cannot cross file
    // systems.
    QTemporaryFile temp(info.absolutePath() + "/.cipher-XXXXXX"); // made with mode 0600
    if (!temp.open()) {
        LogMessage("The cipher password file cannot be written: " + temp.errorString(), LOG_ERROR);
        return false;
    }
    const QByteArray content = "# Cipher passwords of the stored passwords in the settings file. Keep private.\n"
                               "Mail="
        + mail->toLatin1() + "\nSms=" + sms->toLatin1() + "\n";
    // The data must reach the disk before the link is made, so that the final name never stands
    // for a half-written file.
    const bool written = temp.write(content) == content.size() && temp.flush() && ::fsync(temp.handle()) == 0;
    temp.close();
    if (!written) {
        LogMessage("The cipher password file cannot be written: " + temp.errorString(), LOG_ERROR);
        return false;
    }
    // link() never replaces: of two consoles starting at once, one file wins and both use it.
    if (::link(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        // EEXIST means another console was first. That is not an error: the caller goes on to read
        // that console's file.
        existedMeanwhile = errno == EEXIST;
        if (!existedMeanwhile)
            LogMessage("The cipher password file cannot be written: " + QString::fromLocal8Bit(std::strerror(errno)),
                       LOG_ERROR);
        return false;
    }
    // The temporary name is removed when temp is destroyed; the link at path keeps the contents.
    return true;
}

} // namespace

QString DefaultCipherPasswordsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brakovel/orvanta_cipher.keys";
}

// Allows the space as well, which GenerateCipherPassword() never produces, so the accepted range
// is wider than the generated one.
bool IsValidCipherPassword(const QString& text)
{
    if (text.size() != CipherPasswordLength)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

std::optional<QString> GenerateCipherPassword()
{
    QString out;
    // Rejected bytes can leave the text short after one batch, so new batches are drawn until the
    // length is reached.
    while (out.size() < CipherPasswordLength) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            return std::nullopt;
        // The limit is 2 * 94 = 188: byte 187 gives 0x21 + 93, which is "~", while 188 is dropped.
        // Without the limit, 188 to 255 would make the first 68 characters more frequent.
        for (unsigned char b : bytes) {
            // Only bytes below a multiple of the alphabet size, so that every character is as likely.
            if (b < 2 * kPrintableCount && out.size() < CipherPasswordLength)
                out += QLatin1Char(static_cast<char>(kFirstPrintable + b % kPrintableCount));
        }
    }
    return out;
}

std::optional<TCipherPasswords> LoadOrCreateCipherPasswords(const QString& path)
{
    // An existing file is never replaced, even when it is unreadable or invalid, since new
    // passwords could not decipher what was stored with the old ones.
    if (!QFileInfo::exists(path)) {
        bool existedMeanwhile = false;
        if (!CreateFile(path, existedMeanwhile) && !existedMeanwhile)
            return std::nullopt;
    }
    return ReadFile(path);
}

QString CipherPasswordsUnreadableMessage()
{
    return QStringLiteral("The cipher password file %1 cannot be read. Stored passwords are not deciphered and "
                          "are saved back unchanged until the file is mended; see the log.")
        .arg(DefaultCipherPasswordsPath());
}
