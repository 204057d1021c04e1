#include "monitoring/NagiosJson.h"

std::optional<TJson> ParseNagiosJson(const std::string& text)
{
    TJson doc = TJson::parse(text, nullptr, false);
    if (doc.is_discarded())
        return std::nullopt;
    return doc;
}

const TJson* FindJsonPath(const TJson& root, std::initializer_list<std::string> names)
{
    const TJson* node = &root;
    for (const std::string& name : names) {
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(name);
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
}

std::optional<QString> JsonValueText(const TJson& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return QString::fromLatin1(value.get<bool>() ? "true" : "false");
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return std::nullopt;
}

QString JsonPathText(std::initializer_list<std::string> names)
{
    QString text;
    for (const std::string& name : names) {
        if (!text.isEmpty())
            text += QLatin1Char('.');
        text += QString::fromStdString(name);
    }
    return text;
}
