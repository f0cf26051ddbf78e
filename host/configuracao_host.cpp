#include "host/configuracao_host.h"

namespace korim::host {

ConfiguracaoHost ConfiguracaoHost::interpretar(const QString& texto) {
    return ConfiguracaoHost{ConfiguracaoConexao::interpretar(texto)};
}

bool ConfiguracaoHost::ehPostgres() const {
    return driverName.compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

double ConfiguracaoHost::empresaPadrao() const {
    bool ok = false;
    const double v = defaultCompany.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace korim::host
