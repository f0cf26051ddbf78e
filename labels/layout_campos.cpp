/*
 * Prints a label whose lines are described by rows in the database. The data statement runs once
 * so that its column types are known, each layout field becomes one padded expression of a select
 * list, and that list is wrapped around the same data statement. The rows that come back are cut
 * into lines by column alias and written to the printer port. The alias ties the two halves
 * together: expressaoCampo writes the record's order into it and linhasDoRegistro groups by it.
 * Prepared statements are kept between prints by whoever owns the ConsultasLayoutCampos.
 */
#include "labels/layout_campos.h"

#include "labels/canal_impressora.h"
#include "labels/etiqueta_zpl.h"
#include "labels/nomes_coluna.h"
#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"

#include <QSqlField>
#include <QSqlRecord>
#include <utility>

namespace korim {

namespace sql {

// The sort by record, then by field, matters beyond looks: linhasDoRegistro joins only
// neighbouring columns, so the fields of one line must arrive together and from left to right.
QString camposLayout() {
    return QStringLiteral(
        "SELECT /*PRG#7796*/ R.ORDEM ORDEM_REGISTRO, L.ID_LAYOUT_EXP_CAMPO, L.ID_LAYOUT_EXP_REGISTRO, "
        "L.ORDEM, L.TIPO, L.FORMATO, L.TAMANHO, L.CONTEUDO, L.NOME \n"
        "  FROM KORIM_VEN.LAYOUT_EXP_CAMPO L, KORIM_VEN.LAYOUT_EXP_REGISTRO R \n"
        " WHERE L.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT_EXP_REGISTRO \n"
        "   AND R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP \n"
        " ORDER BY R.ORDEM, L.ORDEM ");
}

} // namespace sql

TipoColunaLayout tipoColunaLayout(const QSqlField& campo) {
    switch (campo.metaType().id()) {
    case QMetaType::Int:
        return TipoColunaLayout::Numero;
    case QMetaType::Double: {
        // The connection's mapping: narrow decimals without scale become small integers.
        const int precisao = campo.length();
        // With length 4 and precision 0 the column counts as Outro and its field is left out; with
        // length 5, or with a negative length or precision, it stays a number.
        const int escala = campo.precision();
        if (escala == 0 && precisao >= 0 && precisao <= 4)
            return TipoColunaLayout::Outro;
        return TipoColunaLayout::Numero;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TipoColunaLayout::DataHora;
    case QMetaType::QString:
        return TipoColunaLayout::Texto;
    default:
        return TipoColunaLayout::Outro;
    }
}

namespace {

QString textoNumero(const QVariant& v) {
    return comoTexto(v);
}

} // namespace

// Fields of one record share an alias: two fields of record 2 both end in "AS X2", which is how
// they later fall into the same line.
QString expressaoCampo(const Dialeto& d, const CampoLayout& campo, TipoColunaLayout tipo) {
    const QString largura = textoNumero(campo.tamanho);
    const QString apelido = QStringLiteral(") AS X") + textoNumero(campo.ordemRegistro);
    // Constant text needs no column, so tipo is ignored here.
    if (campo.tipo != u"V")
        return QStringLiteral("RPAD(") + literalSql(campo.conteudo) + QStringLiteral(", ") + largura +
               apelido;

    // The column name comes from the layout's data: only ever a quoted identifier.
    const QString coluna = identificadorSql(nomeColunaNoServidor(d, campo.conteudo));
    const QString formato = comoTexto(campo.formato);
    switch (tipo) {
    case TipoColunaLayout::Numero:
        // TRIM takes off the blanks a number format can leave in front, so the digits start at the
        // field's left edge before RPAD fills the width.
        return QStringLiteral("RPAD(TRIM(") + d.numeroFormatado(coluna, formato) + QStringLiteral("), ") +
               largura + apelido;
    case TipoColunaLayout::DataHora:
        return QStringLiteral("RPAD(TO_CHAR(") + coluna + QStringLiteral(" , ") + literalSql(formato) +
               QStringLiteral("), ") + largura + apelido;
    case TipoColunaLayout::Texto:
        return QStringLiteral("RPAD(") + coluna + QStringLiteral(", ") + largura + apelido;
    case TipoColunaLayout::Outro:
        break;
    }
    // MontarColunaLayout takes the empty text as "no column" and skips the field without an error.
    return QString();
}

void MontarColunaLayout(const Dialeto& d, const CampoLayout& campo, const QSqlRecord& colunasDados,
                        QString& selecao) {
    TipoColunaLayout tipo = TipoColunaLayout::Outro;
    if (campo.tipo == u"V") {
        const QString nome = nomeColunaNoServidor(d, campo.conteudo);
        int indice = -1;
        // The comparison is case-sensitive, which is why the name is first turned into the
        // server's form; the first of several equal names wins.
        for (int i = 0; i < colunasDados.count() && indice < 0; ++i)
            if (colunasDados.fieldName(i) == nome)
                indice = i;
        if (indice < 0)
            throw ErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(campo.conteudo));
        tipo = tipoColunaLayout(colunasDados.field(indice));
    }
    const QString expressao = expressaoCampo(d, campo, tipo);
    // The select list stays untouched, so if this was the first field the next one still opens
    // with "SELECT ".
    if (expressao.isEmpty())
        return;
    selecao += (selecao.isEmpty() ? QStringLiteral("SELECT ") : QStringLiteral(", ")) + expressao;
}

// The data statement goes in whole as a subquery, so its parameters appear in the result too and
// must be bound again. Without fields, the single null column LINHA makes linhasDoRegistro return
// one empty line per row.
QString comandoImpressaoLayout(const Dialeto& d, const QString& selecao, const QString& comandoDados) {
    const QString fim = u')' + d.apelidoSubconsulta(QStringLiteral("DADOS"));
    if (selecao.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + comandoDados + fim;
    return selecao + QStringLiteral("   FROM (") + comandoDados + fim;
}

// Columns X1="AB  ", X1="C " and X2="D" give the lines "AB  C" and "D". Only the finished line is
// trimmed, so the padding between fields keeps its width. A name such as "X1_1" still counts as
// X1.
QStringList linhasDoRegistro(const QList<ColunaEtiqueta>& colunas) {
    QStringList linhas;
    if (colunas.isEmpty())
        return linhas;
    const auto registroDe = [](const QString& nome) { return nome.section(u'_', 0, 0); };
    QString pendente;
    QString atual = registroDe(colunas.first().nome);
    for (const ColunaEtiqueta& coluna : colunas) {
        const QString registro = registroDe(coluna.nome);
        if (registro == atual) {
            pendente += textoValorEtiqueta(coluna.valor);
        } else {
            linhas.append(semBrancosNasPontas(pendente));
            pendente = textoValorEtiqueta(coluna.valor);
            atual = registro;
        }
    }
    // A line is stored when the next record begins; the last one has no successor and is stored
    // here.
    linhas.append(semBrancosNasPontas(pendente));
    return linhas;
}

ConsultasLayoutCampos::ConsultasLayoutCampos(const QSqlDatabase& db)
    : campos(db), colunas(db), impressao(db), dataUtilizacao(db) {}

namespace {

// A statement that failed to prepare is dropped: the next print prepares it again and fails the same way.
Consulta& preparada(TGlobal_Library& db, Consulta& q, const QString& texto) {
    if (q.sql() == texto)
        return q;
    try {
        q.preparar(texto);
    } catch (...) {
        q = Consulta(db.DBXConnection());
        throw;
    }
    return q;
}

void marcaUso(TGlobal_Library& db, Consulta& consulta, double idLayoutExp) {
    Consulta& q = preparada(db, consulta, sql::setarDataUtilizacaoLayout(db.dialeto()));
    q.vincular(QStringLiteral("id_layout_exp"), idLayoutExp);
    q.executar();
    q.fechar();
}

} // namespace

// The steps depend on each other: column types first, then the fields that use them, then the
// print statement built from both. The port is opened only after that statement has run.
void ImprimirLayoutCampos(TGlobal_Library& db, ConsultasLayoutCampos& consultas,
                          const ComandoEtiqueta& comando, const QString& porta, double idLayoutExp) {
    const Dialeto& d = db.dialeto();

    // The data statement is run once only to learn its columns' types.
    Consulta& colunas = preparada(db, consultas.colunas, comando.sql);
    vincularComando(colunas, comando);
    colunas.executar();
    // The record is a copy, so it outlives the closing of the query and serves every field below.
    const QSqlRecord colunasDados = colunas.query().record();
    colunas.fechar();

    Consulta& Q_Campos = preparada(db, consultas.campos, sql::camposLayout());
    Q_Campos.vincular(QStringLiteral("ID_LAYOUT_EXP"), qint32(comoInteiro(idLayoutExp)));
    Q_Campos.executar();
    QString selecao;
    while (Q_Campos.proximo()) {
        CampoLayout campo;
        campo.ordemRegistro = Q_Campos.valor(QStringLiteral("ORDEM_REGISTRO"));
        campo.tipo = comoTexto(Q_Campos.valor(QStringLiteral("TIPO")));
        campo.formato = Q_Campos.valor(QStringLiteral("FORMATO"));
        campo.tamanho = Q_Campos.valor(QStringLiteral("TAMANHO"));
        campo.conteudo = comoTexto(Q_Campos.valor(QStringLiteral("CONTEUDO")));
        MontarColunaLayout(d, campo, colunasDados, selecao);
    }
    Q_Campos.fechar();

    // The text is the same for the same layout fields and data statement, so successive labels
    // reuse the prepared statement; a changed field or width prepares it again.
    Consulta& dados = preparada(db, consultas.impressao, comandoImpressaoLayout(d, selecao, comando.sql));
    vincularComando(dados, comando);
    // This runs outside the try: if it fails, nothing reaches the port and the date of use is not
    // touched.
    dados.executar();

    try {
        CanalImpressora canal(porta, destinoEtiqueta(porta), Codificacao::Ansi);
        canal.abrir();
        const QSqlRecord registro = dados.query().record();
        QList<ColunaEtiqueta> colunasImpressao;
        // Names are the same for each row, so they are stored once and only the values change in
        // the loop.
        for (int i = 0; i < registro.count(); ++i)
            colunasImpressao.append({registro.fieldName(i), QVariant()});
        while (dados.proximo()) {
            // Values are read by position because fields of one record share the same column name.
            for (int i = 0; i < colunasImpressao.size(); ++i)
                colunasImpressao[i].valor = dados.valor(i);
            for (const QString& linha : linhasDoRegistro(colunasImpressao))
                canal.escreverLinha(linha);
        }
        // Closing inside the try makes an error raised at this point count as a failed print.
        canal.fechar();
    } catch (...) {
        // Once the port stage has begun, the date of use is recorded even when printing fails; the
        // error then goes on to the caller.
        dados.fechar();
        marcaUso(db, consultas.dataUtilizacao, idLayoutExp);
        throw;
    }
    dados.fechar();
    marcaUso(db, consultas.dataUtilizacao, idLayoutExp);
}

// Lends the caller's query to a temporary set and moves it back on success and on failure alike,
// so its prepared statement survives. The other three statements are prepared anew on each call.
void ImprimirLayoutCampos(TGlobal_Library& db, Consulta& Q_Campos, const ComandoEtiqueta& comando,
                          const QString& porta, double idLayoutExp) {
    ConsultasLayoutCampos consultas(db.DBXConnection());
    consultas.campos = std::move(Q_Campos);
    try {
        ImprimirLayoutCampos(db, consultas, comando, porta, idLayoutExp);
    } catch (...) {
        Q_Campos = std::move(consultas.campos);
        throw;
    }
    Q_Campos = std::move(consultas.campos);
}

// Keeps nothing between calls: all the statements are prepared for this one print.
void ImprimirLayoutCampos(TGlobal_Library& db, const ComandoEtiqueta& comando, const QString& porta,
                          double idLayoutExp) {
    ConsultasLayoutCampos consultas(db.DBXConnection());
    ImprimirLayoutCampos(db, consultas, comando, porta, idLayoutExp);
}

} // namespace korim
