#include "common/SimpleCrypt.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>

namespace {

// Fixed for the program: changing any of them makes every stored text unreadable.
constexpr char kCheckWord[9] = {'O', 'r', 'v', 'K', 'e', 'y', 'C', 'h', 'k'};
constexpr int kTapPositions[3] = {0, 1, 3};
constexpr uint8_t kTapMasks[3] = {0xB4, 0x5C, 0x2D};
constexpr int kWarmUp200 = 512;
constexpr int kWarmUp210 = 2048;
constexpr int kModulus = 251;
constexpr int kSaltSize = 8;

const QByteArray kSignature200("PVC200");
const QByteArray kSignature210("PVC210");

bool SystemRandom(uint8_t* data, int count)
{
    return RAND_bytes(data, count) == 1;
}

} // namespace

TSimpleCrypt::TSimpleCrypt() = default;

TSimpleCrypt::~TSimpleCrypt()
{
    OPENSSL_cleanse(m_keyTable.data(), m_keyTable.size());
    if (!m_state.empty())
        OPENSSL_cleanse(m_state.data(), m_state.size());
    WipePassword();
}

void TSimpleCrypt::SetPassword(const QByteArray& password)
{
    if (password != m_password) {
        WipePassword();
        m_password = password;
    }
}

void TSimpleCrypt::WipePassword()
{
    if (!m_password.isEmpty())
        OPENSSL_cleanse(m_password.data(), static_cast<size_t>(m_password.size()));
    m_password.clear();
}

// One step of the key generator: eight clocks of the 40-bit register at the front of the state,
// collecting its top bits, then the whole state moves down one byte and the collected byte enters
// at the back.
uint8_t TSimpleCrypt::Step()
{
    std::vector<uint8_t>& s = m_state;
    uint8_t collected = 0;
    for (int clock = 0; clock < 8; ++clock) {
        const uint8_t bit = s[0] >> 7;
        collected = static_cast<uint8_t>((collected << 1) | bit);
        if (bit)
            for (int t = 0; t < 3; ++t)
                s[kTapPositions[t]] ^= kTapMasks[t];
        for (int m = 0; m < 4; ++m)
            s[m] = static_cast<uint8_t>((s[m] << 1) | (s[m + 1] >> 7));
        s[4] = static_cast<uint8_t>(s[4] << 1);
    }
    for (size_t i = 4; i + 1 < s.size(); ++i)
        s[i] = s[i + 1];
    s.back() = collected;
    return s[0];
}

bool TSimpleCrypt::BuildKeyTable(KnownAlgorithms algorithm)
{
    if (m_salt.isEmpty()) {
        uint8_t salt[kSaltSize];
        const TRandomSource& random = m_random ? m_random : TRandomSource(SystemRandom);
        if (!random(salt, kSaltSize))
            return false;
        m_salt = QByteArray(reinterpret_cast<const char*>(salt), kSaltSize);
        OPENSSL_cleanse(salt, sizeof salt);
    }
    if (!m_state.empty())
        OPENSSL_cleanse(m_state.data(), m_state.size());
    m_state.assign(m_salt.begin(), m_salt.end());
    m_state.insert(m_state.end(), m_password.begin(), m_password.end());
    if (algorithm == KnownAlgorithms::PVC200)
        m_state.push_back(0);
    m_tableAlgorithm = algorithm;
    const int warmUp = algorithm == KnownAlgorithms::PVC200 ? kWarmUp200 : kWarmUp210;
    for (int i = 0; i < warmUp; ++i)
        Step();
    RefillKeyTable();
    return true;
}

// The table's entries are made on first use, in order: a stored password uses a few dozen of
// its 65536, and the generator's steps are nearly all the cipher's work. The entries and the
// generator's state come out as if the whole table had been made at once.
void TSimpleCrypt::RefillKeyTable()
{
    m_filled = 0;
}

uint8_t TSimpleCrypt::Entry(size_t index)
{
    if (index >= m_keyTable.size()) {
        // Grown by hand, so that no copy of key bytes is left behind in freed memory.
        std::vector<uint8_t> larger(std::min<size_t>(KeyTableSize, std::max<size_t>(256, 2 * (index + 1))), 0);
        std::copy(m_keyTable.begin(), m_keyTable.end(), larger.begin());
        OPENSSL_cleanse(m_keyTable.data(), m_keyTable.size());
        m_keyTable.swap(larger);
    }
    while (m_filled <= index)
        m_keyTable[m_filled++] = Step();
    return m_keyTable[index];
}

uint8_t TSimpleCrypt::KeyFor(int64_t position)
{
    const int64_t index = m_tableAlgorithm == KnownAlgorithms::PVC200 ? (position - 1) % KeyTableSize
                                                                        : position % KeyTableSize;
    return Entry(static_cast<size_t>(index));
}

sycErrorType TSimpleCrypt::Fail(sycErrorType error)
{
    m_lastError = error;
    if (OnError)
        OnError(this, error);
    return error;
}

sycErrorType TSimpleCrypt::Encode()
{
    m_lastError = sycOK;
    if (!InStream || !OutStream)
        return Fail(sycSourceFileDoesNotExist);
    m_salt.clear();
    if (!BuildKeyTable(m_encodeAlgorithm))
        return Fail(sycNoRandomSource);

    QByteArray out = m_encodeAlgorithm == KnownAlgorithms::PVC200 ? kSignature200 : kSignature210;
    for (int k = 0; k < 9; ++k)
        out.append(static_cast<char>(static_cast<uint8_t>(kCheckWord[k]) ^ Entry(static_cast<size_t>(k))));
    out.append(m_salt);

    InStream->seek(0);
    const QByteArray plain = InStream->readAll();
    out.reserve(out.size() + plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const int64_t n = i + 1;
        const uint8_t p = static_cast<uint8_t>(plain[i]);
        out.append(static_cast<char>(((KeyFor(n) ^ p) + n % kModulus) & 0xFF));
        if (m_tableAlgorithm == KnownAlgorithms::PVC210 && n % KeyTableSize == 0)
            RefillKeyTable();
    }
    OutStream->write(out);
    if (m_lastError == sycOK && OnEncodingFinished)
        OnEncodingFinished(this);
    return m_lastError;
}

sycErrorType TSimpleCrypt::Decode()
{
    m_lastError = sycOK;
    if (!InStream || !OutStream)
        return Fail(sycSourceFileDoesNotExist);
    InStream->seek(0);
    const QByteArray data = InStream->readAll();
    if (data.size() < HeaderSize + 1 || !data.startsWith("PVC"))
        return Fail(sycFormatUnknown);
    const QByteArray signature = data.left(6);
    KnownAlgorithms algorithm;
    if (signature == kSignature200)
        algorithm = KnownAlgorithms::PVC200;
    else if (signature == kSignature210)
        algorithm = KnownAlgorithms::PVC210;
    else
        return Fail(sycIncompatibleVersion);

    m_salt = data.mid(15, kSaltSize);
    BuildKeyTable(algorithm); // the salt is given, so no random bytes are needed
    for (int k = 0; k < 9; ++k)
        if ((static_cast<uint8_t>(data[6 + k]) ^ Entry(static_cast<size_t>(k))) != static_cast<uint8_t>(kCheckWord[k]))
            return Fail(sycWrongPassword);

    QByteArray plain;
    plain.reserve(data.size() - HeaderSize);
    for (qsizetype i = HeaderSize; i < data.size(); ++i) {
        const int64_t n = i - HeaderSize + 1;
        const uint8_t c = static_cast<uint8_t>(data[i]);
        plain.append(static_cast<char>(KeyFor(n) ^ ((c - n % kModulus) & 0xFF)));
        if (m_tableAlgorithm == KnownAlgorithms::PVC210 && n % KeyTableSize == 0)
            RefillKeyTable();
    }
    OutStream->write(plain);
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    if (m_lastError == sycOK && OnDecodingFinished)
        OnDecodingFinished(this);
    return m_lastError;
}
