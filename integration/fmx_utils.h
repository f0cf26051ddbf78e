#pragma once

#include <QString>

namespace korim {

class TFMXUtils {
public:
    // Resolves every \uXXXX escape of the text into its character; a code that is not four
    // hexadecimal digits raises korim::Erro.
    static QString ReplaceHexToString(const QString& texto);
};

} // namespace korim
