// The JSON reader on any text the service may answer.
#include "fuzz/exige.h"
#include "integration/json_leitura.h"
#include "module/erro.h"

#include <QJsonDocument>
#include <cstdint>
#include <cstdlib>

namespace json = korim::json;

// The same text goes through the object reader and then the array reader, and each half ends
// either in its checks or in a caught korim::Erro. An exception of another type is not caught and
// so ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), qsizetype(tamanho));

    // Called outside the try because bad text must come back as an empty optional here, not as an
    // exception.
    const std::optional<QJsonObject> talvez = json::tentarLerObjeto(texto);
    try {
        const QJsonObject objeto = json::lerObjeto(texto);
        exige(talvez.has_value() && *talvez == objeto);
        for (auto it = objeto.begin(); it != objeto.end(); ++it)
            exige(json::textoDoMembro(objeto, it.key()) == json::textoDe(it.value()));
        // An object's text form reads back as the same object.
        exige(json::lerObjeto(json::textoDe(QJsonValue(objeto))) == objeto);
    } catch (const korim::Erro& e) {
        // Both object readers must agree: text refused by exception has to have given no value
        // above.
        exige(!talvez.has_value());
        exige(!e.mensagem().isEmpty());
    }

    try {
        const QJsonArray lista = json::lerArray(texto);
        for (const QJsonValue& v : lista)
            (void)json::textoDe(v);
        exige(json::lerArray(json::textoDe(QJsonValue(lista))) == lista);
    } catch (const korim::Erro& e) {
        exige(!e.mensagem().isEmpty());
    }
    return 0;
}
