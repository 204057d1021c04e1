#pragma once
// Text fields of the model records that have a fixed maximum length in characters: a longer text
// is cut silently when it is assigned. Characters are Unicode code points, so a cut never splits a
// surrogate pair.

#include <QString>

// The first maxChars code points of text (all of it when it is shorter; empty for maxChars <= 0).
QString CutToChars(const QString& text, int maxChars);

// Number of code points in text.
int CharCount(const QString& text);

template <int N>
class TBoundedString {
public:
    static constexpr int MaxChars = N;

    TBoundedString() = default;
    TBoundedString(const QString& text) : m_text(CutToChars(text, N)) {}
    TBoundedString(const char* text) : m_text(CutToChars(QString::fromUtf8(text), N)) {}

    TBoundedString& operator=(const QString& text)
    {
        m_text = CutToChars(text, N);
        return *this;
    }
    TBoundedString& operator=(const char* text) { return *this = QString::fromUtf8(text); }

    operator const QString&() const { return m_text; }
    const QString& str() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }

    friend bool operator==(const TBoundedString& a, const TBoundedString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const TBoundedString& a, const QString& b) { return a.m_text == b; }
    friend bool operator==(const TBoundedString& a, const char* b) { return a.m_text == QString::fromUtf8(b); }

private:
    QString m_text;
};
