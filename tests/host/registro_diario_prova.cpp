// Logs the way korim-host does, for the log's tests: the handler installed first thing, one message
// before the application exists, then the station's fields set as the library sets them.
// Arguments: STATION LOT SEQUENCE.
#include "host/registro_diario.h"
#include "module/campos_registro.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv) {
    korim::host::instalarRegistroDiario();
    qInfo("início antes da aplicação");
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    korim::anotarCampoRegistro(korim::kCampoEstacao, a.value(1));
    korim::anotarCampoRegistro(korim::kCampoLote, a.value(2));
    korim::anotarCampoRegistro(korim::kCampoSequencia, a.value(3));
    qWarning("Falha no canal da impressora: porta fechada");
    qCritical("primeira linha\nsegunda linha");
    return 0;
}
