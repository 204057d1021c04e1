#pragma once
// A device read once from its start to its end, as a pipe is: the XML reader cannot read it
// again, so it reads it with expat alone.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

class TOnceDevice : public QIODevice {
public:
    explicit TOnceDevice(const QByteArray& bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, static_cast<size_t>(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};
