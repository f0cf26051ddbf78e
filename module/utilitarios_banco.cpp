/*
 * Builds small SQL statements and runs them for the library: single-value lookups, the current
 * company, sequences, the server's clock, and the rows of KORIM.CLAUSULA_IN that stand for a list
 * under a numeric key. The functions in namespace sql only compose text, with the dialect
 * supplying what differs between databases; the others bind, execute and convert the result. Rows
 * for a key stay until a clearing call removes them, because inserting does not clear first.
 */
#include "module/utilitarios_banco.h"

#include "module/consulta.h"
#include "module/dialeto.h"
#include "module/erro.h"
#include "module/global_library.h"
#include "module/nulavel.h"

#include <QLocale>
#include <QStringList>

namespace korim {

// Reads four hex digits per character, low byte first: "41004200" becomes bytes 41 00 42 00 and
// then "AB".
QString HexParaTexto(const QByteArray& hex) {
    const qsizetype bytes = hex.size() / 2;
    // fromHex pairs digits from the end, so an odd last digit is cut off first to keep the pairs
    // aligned from the start.
    const QByteArray dados = QByteArray::fromHex(hex.left(bytes * 2));
    // Counted from the decoded bytes because fromHex skips characters that are not hex digits; a
    // lone last byte is dropped.
    const qsizetype caracteres = dados.size() / 2;
    QString texto;
    texto.reserve(caracteres);
    for (qsizetype i = 0; i < caracteres; ++i) {
        const auto lo = static_cast<unsigned char>(dados.at(2 * i));
        const auto hi = static_cast<unsigned char>(dados.at(2 * i + 1));
        texto.append(QChar(static_cast<char16_t>(lo | (hi << 8))));
    }
    return texto;
}

namespace sql {

// Only the key's value is bound, as :1. The other arguments become part of the statement, so they
// must be SQL written by the program.
QString buscaValor(const QString& tabela, const QString& colunas, const QString& colunaChave,
                   const QString& condicao) {
    QString s = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + tabela +
                QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition: with "A = 1 OR B = 2" the key must still
    // match.
    if (!condicao.isEmpty())
        s += QStringLiteral("\nAND (") + condicao + u')';
    return s;
}

QString leConfiguracao(const QString& coluna) {
    return QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KORIM.CONFIG_KORIM");
}

QString empresaAtual(const Dialeto& d) {
    return QStringLiteral("select ") + d.funcao(QStringLiteral("KORIM.PKG_KORIM.Get_Empresa")) +
           QStringLiteral(" EMPRESA from dual");
}

QString proximoSequencial(const Dialeto& d, const QString& sequencia) {
    return QStringLiteral("SELECT ") + d.proximoValor(sequencia.trimmed()) +
           QStringLiteral(" SEQUENCIAL FROM DUAL");
}

QString dataServidor(const Dialeto& d) {
    return QStringLiteral("SELECT ") + d.dataHoraServidor() + QStringLiteral(" \"Data\" FROM DUAL");
}

QString limpaClausulaIn(const Dialeto& d) {
    return d.excluirDe() + QStringLiteral("KORIM.CLAUSULA_IN WHERE CHAVE = :Chave");
}

// The variant's runtime type picks the column: an int 5 goes to NUMERO, a QDate to DATA, a QString
// to CARACTER. Empty text is the refusal signal that callers test; a qint64 is among the types
// refused.
QString insereClausulaIn(const QVariant& valor) {
    QString coluna;
    switch (valor.isValid() ? valor.typeId() : QMetaType::UnknownType) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case QMetaType::QByteArray:
    case QMetaType::QString:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        return QString();
    }
    // A variant can have a listed type and still hold no value, so the switch alone does not catch
    // nulls.
    if (valor.isNull())
        return QString();
    return QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN ( CHAVE , \n") + coluna +
           QStringLiteral("\nVALUES ( :CHAVE , :DADOS )");
}

QString insereNumerosClausulaIn(const Dialeto& d) {
    return QStringLiteral("INSERT INTO KORIM.CLAUSULA_IN ( CHAVE , NUMERO )\n") +
           d.selecaoNumerosDaLista(QStringLiteral(":CHAVE , "), QStringLiteral(":DADOS"));
}

} // namespace sql

// Gives the first column of the first row as text, whatever the column's type; further rows and
// columns are ignored. No row gives an invalid variant.
QVariant BuscaValor(TGlobal_Library& db, const QString& tabela, const QString& colunas,
                    const QString& colunaChave, const QVariant& valorChave, const QString& condicao) {
    Consulta q(db.DBXConnection());
    q.preparar(sql::buscaValor(tabela, colunas, colunaChave, condicao));
    q.vincular(QStringLiteral("1"), valorChave);
    q.executar();
    if (!q.proximo())
        return QVariant();
    return QVariant(comoTexto(q.valor(0)));
}

QVariant LeConfiguracao(TGlobal_Library& db, const QString& coluna) {
    Consulta q(db.DBXConnection());
    q.executar(sql::leConfiguracao(coluna));
    if (!q.proximo())
        return QVariant();
    // The argument is both the SELECT list and the name looked up in the result, so it must be a
    // single column name.
    return q.valor(coluna);
}

QVariant EmpresaAtual(TGlobal_Library& db) {
    Consulta q(db.DBXConnection());
    q.executar(sql::empresaAtual(db.dialeto()));
    const QVariant v = q.proximo() ? q.valor(QStringLiteral("EMPRESA")) : QVariant();
    // No row or a null becomes 0, so the caller gets a 32-bit integer, never a null variant.
    return QVariant(static_cast<qint32>(comoInteiro(v)));
}

// The number comes back as a double, which holds whole numbers exactly only up to 2^53.
double ProximoSequencial(TGlobal_Library& db, const QString& sequencia) {
    const QString nome = sequencia.trimmed();
    try {
        Consulta q(db.DBXConnection());
        q.executar(sql::proximoSequencial(db.dialeto(), nome));
        if (!q.proximo())
            throw ErroBanco(QString());
        return comoDouble(q.valor(QStringLiteral("SEQUENCIAL")));
    } catch (const Erro& e) {
        // The cause goes to the log alone; the caller sees the same message for whatever Erro was
        // caught, even when the sequence exists.
        qWarning("Sequence %s não lida: %s", qUtf8Printable(nome), e.what());
        throw Erro(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QDateTime DataServidor(TGlobal_Library& db) {
    Consulta q(db.DBXConnection());
    q.executar(sql::dataServidor(db.dialeto()));
    // Without a row the result is an invalid QDateTime, which the caller has to test for.
    const QDateTime agora = q.proximo() ? q.valor(QStringLiteral("Data")).toDateTime() : QDateTime();
    q.fechar();
    return agora;
}

// Both statements are prepared once here and reused with new values on each call, which spares
// repeated preparation when many lists are loaded.
ClausulaIn::ClausulaIn(const QSqlDatabase& db, const Dialeto& dialeto) : limpa_(db), insere_(db) {
    limpa_.preparar(sql::limpaClausulaIn(dialeto));
    insere_.preparar(sql::insereNumerosClausulaIn(dialeto));
}

void ClausulaIn::limpa(int chave) {
    limpa_.vincular(QStringLiteral("Chave"), chave);
    limpa_.executar();
    limpa_.fechar();
}

// Sends the whole list in one statement: 1, 2.5 and 7 are bound to DADOS as the single text
// "1,2.5,7", which the dialect's SELECT splits into rows.
void ClausulaIn::insereNumeros(int chave, const QList<QVariant>& valores) {
    if (valores.isEmpty())
        return;
    QStringList numeros;
    numeros.reserve(valores.size());
    // All values are checked before anything is bound, so one bad value means none of the list is
    // inserted.
    for (const QVariant& v : valores) {
        // The per-value insert's number types; nulls and other types are refused as it refuses them.
        const bool numero = !sql::insereClausulaIn(v).isEmpty() && v.typeId() != QMetaType::QString &&
                            v.typeId() != QMetaType::QByteArray && v.typeId() != QMetaType::QDate &&
                            v.typeId() != QMetaType::QDateTime;
        if (!numero)
            throw Erro(QStringLiteral("Tipo de dado inválido!"));
        // Shortest text that reads back as the same double: 0.1 stays "0.1". QString::number
        // ignores the locale, so a decimal comma cannot be mistaken for the separator.
        numeros << QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    insere_.vincular(QStringLiteral("CHAVE"), chave);
    insere_.vincular(QStringLiteral("DADOS"), numeros.join(u','));
    insere_.executar();
    insere_.fechar();
}

void LimpaClausulaIn(TGlobal_Library& db, int chave) {
    Consulta q(db.DBXConnection());
    q.preparar(sql::limpaClausulaIn(db.dialeto()));
    q.vincular(QStringLiteral("Chave"), chave);
    q.executar();
}

// Adds one row per call and also takes dates and text, which insereNumeros refuses. The type is
// checked before a query is created, so a refused value never reaches the database.
void InsereClausulaIn(TGlobal_Library& db, int chave, const QVariant& valor) {
    const QString texto = sql::insereClausulaIn(valor);
    if (texto.isEmpty())
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    Consulta q(db.DBXConnection());
    q.preparar(texto);
    q.vincular(QStringLiteral("CHAVE"), chave);
    q.vincular(QStringLiteral("DADOS"), valor);
    q.executar();
}

} // namespace korim
