// The XML reader two ways: from bytes (its own scanner for a plain document, expat from the first
// thing the scanner leaves) and from a device that cannot be read again (expat alone). Both must
// hand on the same tokens, names, attributes and texts, and end alike: with the same refusal at
// the same place, or at the end of the document.
#include "common/XmlReader.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/OnceDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One reading, the texts of a run joined (how a run is cut into pieces is not part of what a
// reader promises), as lines that compare.
std::string Trace(TXmlReader& reader)
{
    std::string out, run;
    bool runBlank = true;
    const auto endRun = [&] {
        if (!run.empty())
            out += (runBlank ? "blank " : "text ") + run + "\n";
        run.clear();
        runBlank = true;
    };
    for (;;) {
        const TXmlReader::TToken token = reader.ReadNext();
        if (token == TXmlReader::Characters) {
            run += reader.Text().toByteArray().toStdString();
            runBlank = runBlank && reader.IsWhitespace();
            if (reader.IsCdata())
                run += "<cdata>";
            continue;
        }
        endRun();
        out += std::to_string(token);
        if (token == TXmlReader::StartElement || token == TXmlReader::EndElement)
            out += " " + reader.Name().toByteArray().toStdString();
        if (token == TXmlReader::StartElement)
            for (int i = 0; i < reader.AttributeCount(); ++i)
                out += " " + reader.AttributeName(i).toByteArray().toStdString() + "=" +
                       reader.AttributeValue(i).toByteArray().toStdString();
        // Expat tells where it stopped, and a token's place only for a refusal.
        if (token == TXmlReader::Invalid)
            out += " @" + std::to_string(reader.LineNumber()) + ":" + std::to_string(reader.ColumnNumber()) + " " +
                   reader.ErrorString().toStdString();
        out += "\n";
        if (reader.AtEnd())
            return out;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TXmlReader fromBytes(bytes);
    TOnceDevice device(bytes);
    TXmlReader fromDevice(&device);
    const std::string a = Trace(fromBytes);
    const std::string b = Trace(fromDevice);
    if (a != b) {
        std::fprintf(stderr, "from bytes:\n%s\nexpat alone:\n%s\n", a.c_str(), b.c_str());
        std::abort();
    }
    return 0;
}
