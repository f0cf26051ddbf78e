// The host's settings text, as any bytes a settings file may hold.
#include "fuzz/exige.h"
#include "module/configuracao_conexao.h"

#include <cstdint>
#include <cstdlib>

using korim::ConfiguracaoConexao;

namespace {

bool umaLinha(const QString& valor) {
    return !valor.contains(u'\n') && !valor.contains(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const ConfiguracaoConexao c = ConfiguracaoConexao::interpretar(texto);
    for (const QString* valor : {&c.serverName, &c.userName, &c.password, &c.defaultCompany, &c.driverName})
        exige(umaLinha(*valor));
    exige(c.driverName == c.driverName.trimmed());

    // The first line naming a setting wins: a later line never overrides what was read.
    const ConfiguracaoConexao depois =
        ConfiguracaoConexao::interpretar(texto + QStringLiteral("\nserver name=outro\nPASSWORD=outra"));
    if (!c.serverName.isEmpty())
        exige(depois.serverName == c.serverName);
    if (!c.password.isEmpty())
        exige(depois.password == c.password);
    return 0;
}
