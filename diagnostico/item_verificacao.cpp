/*
 * Builds the items of the workstation check and prints each as one line of text. The factories
 * fill the struct by position, so their values must follow the order in which its fields are
 * declared. Only a failure carries a correction, and linha() prints it for that result alone.
 */
#include "diagnostico/item_verificacao.h"

namespace korim::diagnostico {

QString item::estacao(const QString& nome) {
    return QStringLiteral("Estação %1").arg(nome);
}

ItemVerificacao ItemVerificacao::ok(const QString& nome, const QString& detalhe) {
    return {nome, Resultado::ok, detalhe, QString()};
}

ItemVerificacao ItemVerificacao::falha(const QString& nome, const QString& causa, const QString& correcao) {
    return {nome, Resultado::falha, causa, correcao};
}

ItemVerificacao ItemVerificacao::naoVerificado(const QString& nome, const QString& motivo) {
    return {nome, Resultado::naoVerificado, motivo, QString()};
}

ItemVerificacao ItemVerificacao::dependeDe(const QString& nome, const QString& anterior) {
    return naoVerificado(nome, QStringLiteral("depende de: %1").arg(anterior));
}

QString ItemVerificacao::linha() const {
    // One line each: a cause with line breaks (driver texts have them) would split the item.
    switch (resultado) {
    case Resultado::ok:
        // Without a detail the parentheses go too: "Papel KORIM_USER: OK (habilitado)" becomes
        // "Papel KORIM_USER: OK".
        return nome + QStringLiteral(": OK") +
               (detalhe.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detalhe.simplified()));
    case Resultado::falha:
        // One arg() call fills the three places in a single pass, so a "%2" inside a cause stays
        // as text.
        return QStringLiteral("%1: FALHA — %2 — O que fazer: %3")
            .arg(nome, detalhe.simplified(), correcao.simplified());
    case Resultado::naoVerificado:
        break;
    }
    return QStringLiteral("%1: NÃO VERIFICADO — %2").arg(nome, detalhe.simplified());
}

} // namespace korim::diagnostico
