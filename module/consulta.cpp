/*
 * Runs SQL through Qt and carries prepared statements over from a lost session to the next. Maps
 * keyed by connection name hold its generation, the functions that reopen it, its open
 * transactions and its living Consulta objects. A statement remembers the generation it belongs to
 * and, when that has moved on, is rebuilt from its kept text and bindings before use. The maps
 * have no lock, so connections, statements and transactions must stay on one thread.
 */
#include "module/consulta.h"

#include "module/erro.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

namespace korim {

namespace {
// Prefers the server's own words; the general text serves when the driver passed none.
[[noreturn]] void falhar(const QSqlError& e) {
    QString texto = e.databaseText().trimmed();
    if (texto.isEmpty())
        texto = e.text().trimmed();
    throw ErroBanco(texto);
}
} // namespace

namespace {
QHash<QString, int>& geracoes() {
    static QHash<QString, int> g;
    return g;
}

struct Reabertura {
    std::function<void()> reabrir;
    std::function<bool()> perdida;
};

QHash<QString, Reabertura>& reaberturas() {
    static QHash<QString, Reabertura> r;
    return r;
}

// Connections inside an explicit transaction: a lost session there is the transaction's failure.
QHash<QString, int>& transacoes() {
    // Read with value(), a missing name counts as 0 and is not inserted.
    static QHash<QString, int> t;
    return t;
}

// Opens the named connection again; false when nobody knows how.
bool reabrir(const QString& nomeConexao) {
    const auto it = reaberturas().constFind(nomeConexao);
    if (it == reaberturas().cend())
        return false;
    qWarning("Sessão com o banco de dados perdida: abrindo outra");
    // The function must raise the generation, or the statement will not move to the new session.
    // It must not remove its own registration, which holds the code being run.
    it->reabrir();
    return true;
}
} // namespace

int geracaoConexao(const QString& nomeConexao) {
    return geracoes().value(nomeConexao);
}
void novaGeracaoConexao(const QString& nomeConexao) {
    ++geracoes()[nomeConexao];
}

void registrarReabertura(const QString& nomeConexao, std::function<void()> reabrir,
                         std::function<bool()> perdida) {
    reaberturas().insert(nomeConexao, Reabertura{std::move(reabrir), std::move(perdida)});
}

void removerReabertura(const QString& nomeConexao) {
    reaberturas().remove(nomeConexao);
}

namespace {
QHash<QString, QSet<Consulta*>>& vivas() {
    static QHash<QString, QSet<Consulta*>> v;
    return v;
}
} // namespace

Consulta::Consulta(const QSqlDatabase& db)
    : query_(db), conexao_(db.connectionName()), geracao_(geracaoConexao(db.connectionName())) {
    query_.setForwardOnly(false);
    query_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    vivas()[conexao_].insert(this);
}

// The live set holds addresses, so the new object registers its own. conexao_ is copied, not
// moved: outra stays registered, and its destructor needs the name to find its entry.
Consulta::Consulta(Consulta&& outra) noexcept
    : query_(std::move(outra.query_)), sql_(std::move(outra.sql_)), conexao_(outra.conexao_),
      geracao_(outra.geracao_), preparada_(outra.preparada_), vinculos_(std::move(outra.vinculos_)) {
    vivas()[conexao_].insert(this);
}

Consulta& Consulta::operator=(Consulta&& outra) noexcept {
    if (this == &outra)
        return *this;
    // Done before conexao_ changes, while the name still leads to the set this object is in.
    vivas()[conexao_].remove(this);
    query_ = std::move(outra.query_);
    sql_ = std::move(outra.sql_);
    conexao_ = outra.conexao_;
    geracao_ = outra.geracao_;
    preparada_ = outra.preparada_;
    vinculos_ = std::move(outra.vinculos_);
    vivas()[conexao_].insert(this);
    return *this;
}

Consulta::~Consulta() {
    // find, unlike operator[], does not create an entry for a connection that has none.
    auto it = vivas().find(conexao_);
    if (it == vivas().end())
        return;
    it->remove(this);
    if (it->isEmpty())
        vivas().erase(it);
}

void liberarConsultas(const QString& nomeConexao) {
    // value() returns a copy of the set. Only the driver's statement is dropped: text, bindings
    // and preparada_ stay, so the next use after a new generation can rebuild it.
    for (Consulta* c : vivas().value(nomeConexao))
        c->query_ = QSqlQuery();
}

void Consulta::preparar(const QString& sql) {
    sql_ = sql;
    vinculos_.clear();
    // Cleared first, so the check below only renews query_ and does not prepare a text about to be
    // replaced.
    preparada_ = false;
    reprepararSeReconectada();
    if (!query_.prepare(sql)) {
        // The order of the tests matters: reabrir runs only when the session is lost and no
        // transaction is open.
        if (!sessaoPerdida() || transacoes().value(conexao_) || !reabrir(conexao_))
            falharExecucao(query_.lastError());
        reprepararSeReconectada();
        if (!query_.prepare(sql))
            falharExecucao(query_.lastError());
    }
    preparada_ = true;
}

// Each value is also kept in vinculos_, one entry per name, so it can be bound again after a
// reconnection.
void Consulta::vincular(const QString& nome, const QVariant& valor) {
    reprepararSeReconectada();
    query_.bindValue(u':' + nome, valor);
    for (auto& v : vinculos_)
        if (v.first == nome) {
            v.second = valor;
            return;
        }
    vinculos_.append({nome, valor});
}

void Consulta::reprepararSeReconectada() {
    if (geracao_ == geracaoConexao(conexao_))
        return;
    geracao_ = geracaoConexao(conexao_);
    // "false" fetches the connection without opening it; opening belongs to the registered
    // function. The new query has default settings, hence the two lines that follow.
    query_ = QSqlQuery(QSqlDatabase::database(conexao_, false));
    query_.setForwardOnly(false);
    query_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!preparada_)
        return;
    if (!query_.prepare(sql_))
        falhar(query_.lastError());
    for (const auto& v : vinculos_)
        query_.bindValue(u':' + v.first, v.second);
}

bool Consulta::sessaoPerdida() const {
    const auto it = reaberturas().constFind(conexao_);
    // The registered test goes first, since a driver may still call a broken connection open.
    if (it != reaberturas().cend() && it->perdida)
        return it->perdida();
    return !QSqlDatabase::database(conexao_, false).isOpen();
}

// Raises ErroConexao for a lost session and ErroBanco for any other failure, so that callers can
// tell them apart.
void Consulta::falharExecucao(const QSqlError& erro) const {
    if (!sessaoPerdida())
        falhar(erro);
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    throw ErroConexao(
        texto.isEmpty() ? QStringLiteral("A sessão com o servidor de banco de dados foi encerrada") : texto);
}

void Consulta::executar() {
    reprepararSeReconectada();
    if (query_.exec())
        return;
    // A session the server dropped while idle is opened again and the statement runs once more.
    if (sessaoPerdida() && !transacoes().value(conexao_) && reabrir(conexao_)) {
        reprepararSeReconectada();
        if (query_.exec())
            return;
    }
    // After a second run this is that run's error, as query_ was rebuilt; otherwise it is the
    // first one's.
    falharExecucao(query_.lastError());
}

void Consulta::executar(const QString& sql) {
    reprepararSeReconectada();
    // With preparada_ false, a reopening only renews query_, and the text goes straight to exec
    // again.
    preparada_ = false;
    vinculos_.clear();
    sql_ = sql;
    if (query_.exec(sql))
        return;
    if (sessaoPerdida() && !transacoes().value(conexao_) && reabrir(conexao_)) {
        reprepararSeReconectada();
        if (query_.exec(sql))
            return;
    }
    falharExecucao(query_.lastError());
}

int Consulta::indiceColuna(const QString& coluna) const {
    return query_.record().indexOf(coluna);
}

QVariant Consulta::valor(int indice) const {
    const QSqlField campo = query_.record().field(indice);
    // For a Qt field, length() is the total of digits and precision() the digits after the decimal
    // point.
    return mapearValor(query_.value(indice), campo.length(), campo.precision());
}

QVariant Consulta::valor(const QString& coluna) const {
    const int i = indiceColuna(coluna);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(coluna));
    return valor(i);
}

// Only doubles and dates change. With scale 0, 4 digits give a qint16 (9999 fits), 8 digits a
// qint32 (99999999 fits), and 9 or more stay double; 10 digits with scale 2 stay double.
QVariant mapearValor(const QVariant& bruto, int precisao, int escala) {
    const int tipo = bruto.metaType().id();
    // startOfDay is 00:00, or the first moment that exists where a clock change skips midnight.
    if (tipo == QMetaType::QDate && !bruto.isNull())
        return QVariant(bruto.toDate().startOfDay());
    if (tipo != QMetaType::Double || escala < 0 || precisao > 38)
        return bruto;
    if (bruto.isNull()) {
        // A null keeps an integer type, qint32 even where a value would have been 16-bit.
        if (escala == 0 && precisao >= 0 && precisao <= 8)
            return QVariant(QMetaType::fromType<qint32>());
        return bruto;
    }
    const double d = bruto.toDouble();
    if (escala >= 1)
        return d;
    // The narrowest integer is 16-bit: Qt turns an 8-bit one into a character when it becomes text.
    if (precisao >= 0 && precisao <= 4)
        return QVariant::fromValue(static_cast<qint16>(d));
    if (precisao >= 5 && precisao <= 8)
        return QVariant::fromValue(static_cast<qint32>(d));
    return bruto;
}

Transacao::Transacao(const QSqlDatabase& db) : db_(db) {
    if (!db_.transaction())
        falhar(db_.lastError());
    aberta_ = true;
    // Counted only once the begin succeeded. While the count is above zero, statements on this
    // connection do not reopen a lost session.
    ++transacoes()[db_.connectionName()];
}

Transacao::~Transacao() {
    desfazer();
}

// Must run once per begun transaction; the entry goes at zero, and statements may then reopen the
// session again.
void Transacao::encerrar() {
    aberta_ = false;
    const QString nome = db_.connectionName();
    if (--transacoes()[nome] <= 0)
        transacoes().remove(nome);
}

void Transacao::confirmar() {
    if (db_.commit()) {
        encerrar();
        return;
    }
    // A commit that fails ends the transaction on the server: nothing of it stays.
    const QSqlError erro = db_.lastError();
    const bool perdida = !db_.isOpen();
    // Closed before raising, so the destructor does not roll back a transaction that has already
    // ended.
    encerrar();
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    // The operator and the log are told why, even when the driver says nothing.
    const QString mensagem = QStringLiteral("O banco de dados não confirmou a transação: ") +
                             (texto.isEmpty() ? QStringLiteral("sem resposta do servidor") : texto);
    if (perdida)
        throw ErroConexao(mensagem);
    throw ErroBanco(mensagem);
}

// Does nothing after confirmar or an earlier call, so the destructor can call it in every case. On
// a closed connection only the count is put right.
void Transacao::desfazer() {
    if (!aberta_)
        return;
    if (db_.isOpen())
        db_.rollback();
    encerrar();
}

} // namespace korim
