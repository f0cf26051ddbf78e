#pragma once

#include <QDir>
#include <QString>

namespace korim::teste {

// Makes a folder the current one while it lives (the graphics port file lives there).
class PastaAtual {
public:
    explicit PastaAtual(const QString& pasta) : anterior_(QDir::currentPath()) { QDir::setCurrent(pasta); }
    ~PastaAtual() { QDir::setCurrent(anterior_); }
    PastaAtual(const PastaAtual&) = delete;
    PastaAtual& operator=(const PastaAtual&) = delete;

private:
    QString anterior_;
};

} // namespace korim::teste
