#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSqlDatabase;

namespace korim {

// Where Oracle and PostgreSQL differ, a statement takes its fragment from here. Everything else is
// written once: the PostgreSQL schema ships DUAL, NVL, TRUNC(date), WM_CONCAT and the like.
class Dialeto {
public:
    virtual ~Dialeto() = default;
    virtual QString nome() const = 0;

    // "X.NEXTVAL" / "nextval('x')"
    virtual QString proximoValor(const QString& sequencia) const = 0;
    // "SYSDATE" / "LOCALTIMESTAMP(0)"
    virtual QString dataHoraServidor() const = 0;
    // A server routine by its Oracle name: "OWNER.PKG.ROUTINE" stays as it is on Oracle and becomes
    // "pkg.routine" on PostgreSQL, where packages are schemas; "OWNER.ROUTINE" keeps its owner.
    virtual QString rotina(const QString& nomeOracle) const = 0;
    // A function call inside a query; Oracle writes none of the parentheses when there are no arguments.
    virtual QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const = 0;
    // A procedure run on its own: "BEGIN X(args); END;" / "SELECT x(args)" (a void function).
    virtual QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const = 0;
    // Statement that enables the application role with its password, bound as :senha where the
    // server allows it.
    virtual QString habilitaPapel(const QString& senha) const = 0;
    virtual bool papelUsaParametro() const = 0;
    // "DELETE " / "DELETE FROM " (Oracle allows the FROM to be left out; PostgreSQL does not).
    virtual QString excluirDe() const = 0;
    // Qt SQL driver name.
    virtual QString driverQt() const = 0;
    // Is the connection's session gone (the server closed it or went away)? The driver may still
    // call such a connection open.
    virtual bool sessaoPerdida(const QSqlDatabase& db) const = 0;
    // Counts (0 or 1) the table :nome of the schema/owner :dono in the server's catalog, both as
    // nomeNoCatalogo gives them.
    virtual QString tabelaExiste() const = 0;
    // An unquoted name as the catalog keeps it (Oracle folds to upper case, PostgreSQL to lower).
    virtual QString nomeNoCatalogo(const QString& nome) const = 0;
    // Whether a transaction (or a failed one) is open on the session, so a rollback is due.
    virtual bool transacaoPendente(const QSqlDatabase& db) const = 0;
    // Statement that waits for, and holds until the transaction ends, the lock of one numbering
    // scope of the slaughter sequence: :CHAVE_DATA (the date as yyyymmdd) and :ESCOPO (the company
    // of the numbering, 0 for all). Stations computing a sequence of the same scope take turns.
    virtual QString travaNumeracao() const = 0;

    // Does SERVER NAME name a service the client resolves (Oracle's TNS alias)? Otherwise it is
    // host[:port][,host[:port]...]/database.
    virtual bool enderecoPorNomeDeServico() const = 0;
    // The login of the session, not the role it runs under: "USER" / "SESSION_USER".
    virtual QString usuarioDaSessao() const = 0;
    // A data statement run as an anonymous block on Oracle, as it is on PostgreSQL.
    virtual QString blocoComando(const QString& comando) const = 0;
    // A command committed at once, whatever transaction the session is in: on PostgreSQL each
    // statement outside a transaction commits on its own.
    virtual QString comandoConfirmado(const QString& comando) const = 0;
    // An "INSERT ... VALUES (...)" that adds nothing when the row is already there: `condicao` finds
    // it in `tabela`; on PostgreSQL the unique key `chaveUnica` (its columns) tells.
    virtual QString insercaoSemRepetir(const QString& insercao, const QString& tabela,
                                       const QString& condicao, const QString& chaveUnica) const = 0;
    // The text `expressao`, or `padrao` when it is null or empty (Oracle keeps no empty texts).
    virtual QString textoOuPadrao(const QString& expressao, const QString& padrao) const = 0;
    // Does `coluna` end with the text `parametro`? The parameter's own '%', '_' and '\' match only
    // themselves.
    virtual QString terminaCom(const QString& coluna, const QString& parametro) const = 0;
    // Whole months from the date `coluna` to the server's clock.
    virtual QString mesesAteHoje(const QString& coluna) const = 0;
    // The integer `expressao` as text with zeros on the left up to `largura`; a wider number keeps
    // all of its digits.
    virtual QString numeroComZeros(const QString& expressao, int largura) const = 0;
    // The number `coluna` formatted by the format model `formato`, with a decimal comma and a full stop
    // between groups where the model writes D and G.
    virtual QString numeroFormatado(const QString& coluna, const QString& formato) const = 0;
    // A SELECT giving one row per number of the comma-separated list `lista` (a full stop as the
    // decimal point), `colunasAntes` written before the number.
    virtual QString selecaoNumerosDaLista(const QString& colunasAntes, const QString& lista) const = 0;
    // Must a subquery in FROM have a name? Oracle takes one, PostgreSQL demands one.
    virtual bool subconsultaPedeApelido() const = 0;
    // " <apelido>" after a subquery in FROM where the server demands a name, else nothing.
    QString apelidoSubconsulta(const QString& apelido) const;
    // Must a column be turned to text before LIKE or a text function? Oracle does it on its own.
    virtual bool likePedeTexto() const = 0;
    // A whole number from 0 to 4294967295 standing for the values of `expressoes` written one after
    // the other (a hash: equal values give equal numbers; a null counts as an empty text), so that a
    // sum of them tells whether rows changed without reading the rows.
    virtual QString resumo(const QStringList& expressoes) const = 0;
    // Statement that bounds, for the rest of the session, how long any statement may run and wait
    // for a lock: :milissegundos (a text). PostgreSQL only: Oracle's queries never wait for a lock and
    // its statements are bounded by the client's call time-out, not by SQL.
    virtual QString limiteEspera() const = 0;
    // Does the server's error code (QSqlError::nativeErrorCode) say a statement ran out of its time
    // or of its wait for a lock, rather than failed?
    virtual bool esperaEsgotada(const QString& codigoErro) const = 0;

    // What the administrator's program does through the client library itself. Its schema steps
    // and logins are PostgreSQL's: on Oracle these raise Erro.
    // A text of several statements run in the session's transaction; any of them failing raises
    // ErroBanco with the server's message (the Qt driver would report only the first statement).
    virtual void executarTexto(const QSqlDatabase& db, const QString& texto) const = 0;
    // Runs the server procedure `nomeOracle` with the texts `valores` bound as its arguments, in the
    // session's transaction (a prepared statement cannot call a procedure on PostgreSQL). Raises
    // ErroBanco with the server's message.
    virtual void executarProcedimento(const QSqlDatabase& db, const QString& nomeOracle,
                                      const QStringList& valores) const = 0;
    // `nome` as an identifier and `texto` as a literal, quoted by the client library for the
    // session's encoding: for the few statements that take no bound values (CREATE ROLE).
    virtual QString identificadorCitado(const QSqlDatabase& db, const QString& nome) const = 0;
    virtual QString literalCitado(const QSqlDatabase& db, const QString& texto) const = 0;
    // The password of `login` as the server keeps it (SCRAM-SHA-256), computed on this side so
    // that the clear text never travels nor reaches the server's log.
    virtual QString senhaCifrada(const QSqlDatabase& db, const QString& login,
                                 const QString& senha) const = 0;
    // Would the server take the settings of `db` (a connection that failed to open) only with a
    // password? Asked of the client library with the same settings.
    virtual bool conexaoPedeSenha(const QSqlDatabase& db) const = 0;
    // Whether the session `db` crosses the network encrypted; a local socket never leaves the machine.
    enum class Criptografia { criptografada, semCriptografia, soqueteLocal, desconhecida };
    virtual Criptografia conexaoCriptografada(const QSqlDatabase& db) const = 0;

    // By DRIVER NAME ("Oracle", the default, or "PostgreSQL") or by the Qt driver of a connection.
    static std::unique_ptr<Dialeto> paraDriver(const QString& driverName);
};

class DialetoOracle final : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("Oracle"); }
    QString proximoValor(const QString& sequencia) const override;
    QString dataHoraServidor() const override;
    QString rotina(const QString& nomeOracle) const override;
    QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString habilitaPapel(const QString& senha) const override;
    bool papelUsaParametro() const override { return false; }
    QString excluirDe() const override { return QStringLiteral("DELETE "); }
    QString driverQt() const override { return QStringLiteral("QOCI"); }
    bool sessaoPerdida(const QSqlDatabase& db) const override;
    bool transacaoPendente(const QSqlDatabase& db) const override;
    QString tabelaExiste() const override;
    QString nomeNoCatalogo(const QString& nome) const override;
    QString travaNumeracao() const override;
    bool enderecoPorNomeDeServico() const override { return true; }
    QString usuarioDaSessao() const override { return QStringLiteral("USER"); }
    QString blocoComando(const QString& comando) const override;
    QString comandoConfirmado(const QString& comando) const override;
    QString insercaoSemRepetir(const QString& insercao, const QString& tabela, const QString& condicao,
                               const QString& chaveUnica) const override;
    QString textoOuPadrao(const QString& expressao, const QString& padrao) const override;
    QString terminaCom(const QString& coluna, const QString& parametro) const override;
    QString mesesAteHoje(const QString& coluna) const override;
    QString numeroComZeros(const QString& expressao, int largura) const override;
    QString numeroFormatado(const QString& coluna, const QString& formato) const override;
    QString selecaoNumerosDaLista(const QString& colunasAntes, const QString& lista) const override;
    bool subconsultaPedeApelido() const override { return false; }
    bool likePedeTexto() const override { return false; }
    QString resumo(const QStringList& expressoes) const override;
    QString limiteEspera() const override;
    bool esperaEsgotada(const QString& codigoErro) const override;
    void executarTexto(const QSqlDatabase& db, const QString& texto) const override;
    void executarProcedimento(const QSqlDatabase& db, const QString& nomeOracle,
                              const QStringList& valores) const override;
    QString identificadorCitado(const QSqlDatabase& db, const QString& nome) const override;
    QString literalCitado(const QSqlDatabase& db, const QString& texto) const override;
    QString senhaCifrada(const QSqlDatabase& db, const QString& login, const QString& senha) const override;
    bool conexaoPedeSenha(const QSqlDatabase& db) const override;
    Criptografia conexaoCriptografada(const QSqlDatabase& db) const override;
};

class DialetoPostgres final : public Dialeto {
public:
    QString nome() const override { return QStringLiteral("PostgreSQL"); }
    QString proximoValor(const QString& sequencia) const override;
    QString dataHoraServidor() const override;
    QString rotina(const QString& nomeOracle) const override;
    QString funcao(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString bloco(const QString& nomeOracle, const QString& argumentos = QString()) const override;
    QString habilitaPapel(const QString& senha) const override;
    bool papelUsaParametro() const override { return true; }
    QString excluirDe() const override { return QStringLiteral("DELETE FROM "); }
    QString driverQt() const override { return QStringLiteral("QPSQL"); }
    bool sessaoPerdida(const QSqlDatabase& db) const override;
    bool transacaoPendente(const QSqlDatabase& db) const override;
    QString tabelaExiste() const override;
    QString nomeNoCatalogo(const QString& nome) const override;
    QString travaNumeracao() const override;
    bool enderecoPorNomeDeServico() const override { return false; }
    QString usuarioDaSessao() const override { return QStringLiteral("SESSION_USER"); }
    QString blocoComando(const QString& comando) const override;
    QString comandoConfirmado(const QString& comando) const override;
    QString insercaoSemRepetir(const QString& insercao, const QString& tabela, const QString& condicao,
                               const QString& chaveUnica) const override;
    QString textoOuPadrao(const QString& expressao, const QString& padrao) const override;
    QString terminaCom(const QString& coluna, const QString& parametro) const override;
    QString mesesAteHoje(const QString& coluna) const override;
    QString numeroComZeros(const QString& expressao, int largura) const override;
    QString numeroFormatado(const QString& coluna, const QString& formato) const override;
    QString selecaoNumerosDaLista(const QString& colunasAntes, const QString& lista) const override;
    bool subconsultaPedeApelido() const override { return true; }
    bool likePedeTexto() const override { return true; }
    QString resumo(const QStringList& expressoes) const override;
    QString limiteEspera() const override;
    bool esperaEsgotada(const QString& codigoErro) const override;
    void executarTexto(const QSqlDatabase& db, const QString& texto) const override;
    void executarProcedimento(const QSqlDatabase& db, const QString& nomeOracle,
                              const QStringList& valores) const override;
    QString identificadorCitado(const QSqlDatabase& db, const QString& nome) const override;
    QString literalCitado(const QSqlDatabase& db, const QString& texto) const override;
    QString senhaCifrada(const QSqlDatabase& db, const QString& login, const QString& senha) const override;
    bool conexaoPedeSenha(const QSqlDatabase& db) const override;
    Criptografia conexaoCriptografada(const QSqlDatabase& db) const override;
};

// 'text' as an SQL string literal, quotes doubled.
QString literalSql(const QString& texto);
// "name" as an SQL quoted identifier, double quotes doubled.
QString identificadorSql(const QString& nome);

} // namespace korim
