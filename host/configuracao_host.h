#pragma once

#include "module/configuracao_conexao.h"

#include <QString>

namespace korim::host {

// The few settings the host reads itself, read by the library's own rules (the library gets the
// whole text).
struct ConfiguracaoHost : ConfiguracaoConexao {
    static ConfiguracaoHost interpretar(const QString& texto);

    bool ehPostgres() const;
    // DEFAULT COMPANY as the session takes it: 0 when empty or not a number.
    double empresaPadrao() const;
};

// The check's first item, the settings file: the file given or the first of the usual places, read
// and checked as the station reads it at start.
struct ArquivoVerificado {
    QString arquivo;  // the file taken (empty when none was found)
    QString texto;    // its text when it could be read, even if the file is refused as open to others
    QString causa;    // empty when it passed
    QString correcao; // what to do about it, a command where there is one
    bool passou() const { return causa.isEmpty(); }
};
// `informado`: the file named by --settings (empty: look in the usual places).
ArquivoVerificado verificarArquivoConfiguracao(const QString& informado);

// What to do about a settings file that could not be read (not found, permission denied, malformed).
QString correcaoArquivoConfiguracao(const QString& arquivo, bool informado);

} // namespace korim::host
