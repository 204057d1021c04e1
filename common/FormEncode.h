#pragma once
// HTML form encoding (application/x-www-form-urlencoded) of one query value: a blank becomes
// "+", letters, digits, "-_.~" and the characters of alsoKept stay, every other byte of the
// UTF-8 form becomes "%" and two upper-case hex digits (so CR LF becomes "%0D%0A").
// curl_easy_escape cannot serve: it writes a blank as "%20".

#include <QByteArray>
#include <QString>

QByteArray FormEncode(const QString& text, const char* alsoKept = "");
