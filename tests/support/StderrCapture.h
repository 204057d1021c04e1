#pragma once
// While one lives, what the process writes to stderr (descriptor 2) goes into a file, so that a
// test can count the lines a server writes when one of its limits acts. The file is read through
// a descriptor opened at the start, so reading works even after a test has used up all others.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class TStderrCapture {
public:
    explicit TStderrCapture(const QString& file)
    {
        const QByteArray path = QFile::encodeName(file);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_read = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        m_saved = ::dup(2);
        if (fd >= 0)
            ::dup2(fd, 2);
        if (fd >= 0)
            ::close(fd);
    }
    ~TStderrCapture()
    {
        Restore();
        if (m_read >= 0)
            ::close(m_read);
    }
    TStderrCapture(const TStderrCapture&) = delete;
    TStderrCapture& operator=(const TStderrCapture&) = delete;

    // Puts the real stderr back; Text() still reads what was caught.
    void Restore()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    QString Text() const
    {
        std::string text;
        char chunk[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(m_read, chunk, sizeof chunk, at);
            if (n <= 0)
                break;
            text.append(chunk, static_cast<size_t>(n));
            at += n;
        }
        return QString::fromStdString(text);
    }
    int Count(const QString& what) const { return static_cast<int>(Text().count(what)); }

private:
    int m_read = -1;
    int m_saved = -1;
};
