#pragma once
// A small password-keyed stream cipher for the short secrets the console keeps in its files. The
// output is a header (signature, a check word that tells a wrong password, the salt) followed by
// one enciphered byte per plain byte. It hides a stored password from a casual reader; it gives no
// integrity and no protection against someone who holds both the file and the cipher password.
// One object serves one operation at a time; the caller owns the streams.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

enum class KnownAlgorithms { PVC200, PVC210 };

enum sycErrorType {
    sycOK,
    sycFormatUnknown,
    sycIncompatibleVersion,
    sycWrongPassword,
    sycFileNotOverwritten, // never produced
    sycSourceFileDoesNotExist, // a stream is missing
    sycNoRandomSource, // the system's random source failed; nothing was written
};

enum class FFileOverWrite { Always, Ask, Never };

class TSimpleCrypt {
public:
    using TNotifyEvent = std::function<void(TSimpleCrypt* sender)>;
    using TErrorStatusEvent = std::function<void(TSimpleCrypt* sender, sycErrorType errorType)>;
    // Fills count bytes at data; false when no random bytes can be had.
    using TRandomSource = std::function<bool(uint8_t* data, int count)>;

    static constexpr int KeyTableSize = 65536;
    static constexpr int HeaderSize = 23;

    TSimpleCrypt();
    ~TSimpleCrypt();
    TSimpleCrypt(const TSimpleCrypt&) = delete;
    TSimpleCrypt& operator=(const TSimpleCrypt&) = delete;

    KnownAlgorithms EncodeAlgorithm() const { return m_encodeAlgorithm; }
    void SetEncodeAlgorithm(KnownAlgorithms algorithm) { m_encodeAlgorithm = algorithm; }

    const QByteArray& Password() const { return m_password; }
    void SetPassword(const QByteArray& password);
    // Overwrites the password's bytes before dropping it.
    void WipePassword();

    // Stored only; no operation reads them.
    QString InFile;
    QString OutFile;
    FFileOverWrite OverwriteFileEncoding = FFileOverWrite::Ask;
    FFileOverWrite OverwriteFileDecoding = FFileOverWrite::Ask;

    // Input (read from its start) and output (written at its current position) of the next
    // operation.
    QIODevice* InStream = nullptr;
    QIODevice* OutStream = nullptr;

    TNotifyEvent OnEncodingFinished;
    TNotifyEvent OnDecodingFinished;
    TErrorStatusEvent OnError;

    sycErrorType Encode();
    sycErrorType Decode();

    sycErrorType LastError() const { return m_lastError; }
    QByteArray Salt() const { return m_salt; }

    // Replaces the random source of the salt (tests); an empty function restores the system's.
    void SetRandomSource(TRandomSource source) { m_random = std::move(source); }

private:
    bool BuildKeyTable(KnownAlgorithms algorithm);
    void RefillKeyTable();
    uint8_t Step();
    uint8_t KeyFor(int64_t position);
    uint8_t Entry(size_t index);
    sycErrorType Fail(sycErrorType error);

    std::vector<uint8_t> m_keyTable; // entry k of the table is m_keyTable[k - 1]; grows on use
    size_t m_filled = 0;             // entries of the current table made so far
    QByteArray m_password;
    QByteArray m_salt;
    std::vector<uint8_t> m_state;
    KnownAlgorithms m_encodeAlgorithm = KnownAlgorithms::PVC200;
    KnownAlgorithms m_tableAlgorithm = KnownAlgorithms::PVC200;
    sycErrorType m_lastError = sycOK;
    TRandomSource m_random;
};
