/*
 * Handles the named parameters of a label's data statement: finds the names its text declares,
 * brings each value to its declared type and binds it to a query. Conversion happens only while
 * binding, so the stored parameters keep their original values.
 */
#include "labels/parametros_etiqueta.h"

#include "module/consulta.h"
#include "module/erro.h"
#include "module/nulavel.h"

namespace korim {

int TParametrosEtiquetaList::Add(std::unique_ptr<TParametrosEtiqueta> Value) {
    itens_.push_back(std::move(Value));
    return int(itens_.size()) - 1;
}

// Ignores case, returns the first match or null, and leaves ownership with the list.
TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(const QString& ParamName) const {
    const QString procurado = ParamName.toUpper();
    for (const auto& item : itens_)
        if (item->nome.toUpper() == procurado)
            return item.get();
    return nullptr;
}

namespace {
bool caractereDeNome(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}
} // namespace

// "SELECT ':X', A::text WHERE B = :B OR C = :B" gives just "B": quoted text and "::" casts are
// skipped and repeats dropped. Names differing in case are listed separately.
QStringList parametrosDeclarados(const QString& sql) {
    QStringList nomes;
    QChar aspas;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!aspas.isNull()) {
            // Only the character that opened the quote closes it, so an apostrophe inside double
            // quotes changes nothing.
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            aspas = c;
        } else if (c == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n &&
                   caractereDeNome(sql.at(i + 1))) {
            qsizetype fim = i + 1;
            while (fim < n && caractereDeNome(sql.at(fim)))
                ++fim;
            const QString nome = sql.mid(i + 1, fim - i - 1);
            if (!nomes.contains(nome))
                nomes.append(nome);
            // Stops on the name's last character; the loop's own step moves past it.
            i = fim - 1;
        }
    }
    return nomes;
}

QVariant valorComTipo(const TParametrosEtiqueta& parametro) {
    if (!parametro.tipoDados.isValid())
        return parametro.valor;
    // A null keeps the declared type, so the query receives a typed null.
    if (ehNulo(parametro.valor))
        return QVariant(parametro.tipoDados);
    QVariant valor = parametro.valor;
    // For a double parameter, the text "12" becomes 12 and "abc" raises.
    if (valor.metaType() != parametro.tipoDados && !valor.convert(parametro.tipoDados))
        throw Erro(QStringLiteral("Valor inválido para o parâmetro (") + parametro.nome + u')');
    return valor;
}

void vincularComando(Consulta& consulta, const ComandoEtiqueta& comando) {
    for (const TParametrosEtiqueta& p : comando.parametros)
        consulta.vincular(p.nome, valorComTipo(p));
}

} // namespace korim
