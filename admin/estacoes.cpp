#include "admin/estacoes.h"

#include "admin/erros_admin.h"
#include "module/consulta.h"

namespace korim::admin {

namespace {
constexpr int kLimiteNome = 60; // the key column's width

Campo campo(const QString& nome, Campo::Tipo tipo, int limite, const QString& significado) {
    return Campo{nome, tipo, limite, {}, false, false, significado};
}
Campo opcao(const QString& nome, QStringList opcoes, bool numero, const QString& significado) {
    return Campo{nome, Campo::Tipo::Opcao, 0, std::move(opcoes), numero, false, significado};
}
QString t(const char16_t* texto) {
    return QString::fromUtf16(texto);
}

// The fields of one reader: "" for reader 1 (barcode), "_2" for reader 2 (RFID).
QList<Campo> camposLeitor(const QString& sufixo, const QString& qual) {
    const auto n = [&sufixo](const char* nome) { return QString::fromLatin1(nome) + sufixo; };
    // The rates the readers are set to; any other leaves the port's own.
    const QStringList taxas{QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                            QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400")};
    // The words the station reads; any other parity is space parity, any other flow none.
    const QStringList paridades{QStringLiteral("NENHUM"), QStringLiteral("PAR"), QStringLiteral("ÍMPAR"),
                                QStringLiteral("MARCA"), QStringLiteral("ESPAÇO")};
    const QStringList fluxos{QStringLiteral("NENHUM"), QStringLiteral("HARDWARE"),
                             QStringLiteral("SOFTWARE")};
    return {
        campo(n("porta_leitor"), Campo::Tipo::Dispositivo, 255, t(u"porta serial do leitor ") + qual),
        campo(n("string_inicio_leitor"), Campo::Tipo::Moldura, 20,
              t(u"texto que abre cada leitura do leitor ") + qual),
        campo(n("string_fim_leitor"), Campo::Tipo::Moldura, 20,
              t(u"texto que fecha cada leitura do leitor ") + qual),
        opcao(n("bits_segundos_leitor"), taxas, true, t(u"velocidade do leitor ") + qual + t(u", em bits/s")),
        opcao(n("bits_dados_leitor"),
              {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, true,
              t(u"bits de dados do leitor ") + qual),
        opcao(n("bits_parada_leitor"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")},
              true, t(u"bits de parada do leitor ") + qual),
        opcao(n("paridade_leitor"), paridades, false, t(u"paridade do leitor ") + qual),
        opcao(n("controle_fluxo_leitor"), fluxos, false, t(u"controle de fluxo do leitor ") + qual),
    };
}
} // namespace

const QList<Campo>& camposEstacao() {
    static const QList<Campo> campos = [] {
        QList<Campo> c;
        c << opcao(QStringLiteral("tipo_leitor"), {QStringLiteral("S"), QStringLiteral("L")}, false,
                   t(u"S: leitor 1 serial, na porta_leitor; L: sem leitor serial, e escolher o lote volta ao "
                     u"brinco; vazio: sem leitor serial"));
        c << camposLeitor(QString(), t(u"1 (código de barras)"));
        c << Campo{QStringLiteral("ativa_leitor_2"), Campo::Tipo::Sinal, 1, {}, false, false,
                   t(u"1: usa o leitor 2 (RFID)")};
        c << opcao(QStringLiteral("tipo_leitor_2"), {QStringLiteral("S")}, false,
                   t(u"S: leitor 2 serial, na porta_leitor_2 (com ativa_leitor_2 = 1)"));
        c << camposLeitor(QStringLiteral("_2"), t(u"2 (RFID)"));
        c << Campo{QStringLiteral("terminal_sem_porta_serial"),     Campo::Tipo::Sinal, 1, {}, false, false,
                   t(u"1: a estação não abre porta serial nenhuma")};
        c << opcao(QStringLiteral("resolucao_impressora_zebra"),
                   {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, false,
                   t(u"modelo de etiqueta ZPL: 1: 203 dpi; 2: 300 dpi; 3: 600 dpi"));
        return c;
    }();
    return campos;
}

QString nomeEstacao(const QString& texto) {
    bool controle = false;
    for (const QChar c : texto)
        controle = controle || c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSpace();
    if (texto.isEmpty() || controle || texto.size() > kLimiteNome)
        throw ErroValor(
            QString::fromUtf16(u"nome de estação \"%1\" inválido: de 1 a %2 caracteres, sem espaços "
                               u"(o nome do computador, ou o ClientName da sessão remota)")
                .arg(texto)
                .arg(kLimiteNome));
    return texto.toUpper();
}

Estacoes::Estacoes(QSqlDatabase db, Relato relato) : db_(std::move(db)), relato_(std::move(relato)) {}

bool Estacoes::existe(const QString& nome, qint32 empresa) const {
    Consulta q(db_);
    q.preparar(QStringLiteral("SELECT 1 FROM korim_pcp.parametro_balanca WHERE estacao = :estacao AND "
                              "codigo_empresa = :empresa FOR UPDATE"));
    q.vincular(QStringLiteral("estacao"), nome);
    q.vincular(QStringLiteral("empresa"), empresa);
    q.executar();
    FechaConsultaAoSair fecha(q);
    return q.proximo();
}

QStringList Estacoes::listar(std::optional<qint32> empresa) const {
    static const QStringList principais{QStringLiteral("tipo_leitor"),
                                        QStringLiteral("porta_leitor"),
                                        QStringLiteral("bits_segundos_leitor"),
                                        QStringLiteral("ativa_leitor_2"),
                                        QStringLiteral("tipo_leitor_2"),
                                        QStringLiteral("porta_leitor_2"),
                                        QStringLiteral("terminal_sem_porta_serial")};
    QStringList colunas;
    for (const QString& c : principais)
        colunas << QStringLiteral("CAST(%1 AS text)").arg(c);
    Consulta q(db_);
    q.preparar(
        QStringLiteral("SELECT estacao, CAST(codigo_empresa AS text), %1 FROM korim_pcp.parametro_balanca "
                       "WHERE codigo_empresa = :empresa OR :todas = 1 "
                       "ORDER BY codigo_empresa, estacao")
            .arg(colunas.join(QStringLiteral(", "))));
    q.vincular(QStringLiteral("empresa"), empresa.value_or(0));
    q.vincular(QStringLiteral("todas"), empresa ? 0 : 1);
    q.executar();
    FechaConsultaAoSair fecha(q);
    QStringList r;
    while (q.proximo()) {
        QStringList partes{q.valor(0).toString(), QStringLiteral("empresa=") + q.valor(1).toString()};
        for (qsizetype i = 0; i < principais.size(); ++i)
            partes << principais[i] + u'=' +
                          textoDoValor(*campoPorNome(camposEstacao(), principais[i]), q.valor(int(i) + 2));
        r << partes.join(QStringLiteral("  "));
    }
    if (r.isEmpty())
        r << (empresa ? QString::fromUtf16(u"nenhuma estação na empresa %1").arg(*empresa)
                      : QString::fromUtf16(u"nenhuma estação"));
    return r;
}

void Estacoes::adicionar(const QString& nome, qint32 empresa, const QList<Atribuicao>& atribuicoes) const {
    Transacao t(db_);
    if (existe(nome, empresa))
        throw ErroRecusa(
            QString::fromUtf16(u"A estação %1 já existe na empresa %2: use korim-admin estacao alterar "
                               u"%1 --empresa %2 CAMPO=VALOR; nada foi alterado.")
                .arg(nome)
                .arg(empresa));
    QStringList colunas{QStringLiteral("estacao"), QStringLiteral("codigo_empresa")};
    QStringList parametros{QStringLiteral(":estacao"), QStringLiteral(":empresa")};
    for (qsizetype i = 0; i < atribuicoes.size(); ++i) {
        colunas << atribuicoes[i].campo->nome;
        parametros << QStringLiteral(":v%1").arg(i);
    }
    Consulta q(db_);
    q.preparar(QStringLiteral("INSERT INTO korim_pcp.parametro_balanca (%1) VALUES (%2)")
                   .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    q.vincular(QStringLiteral("estacao"), nome);
    q.vincular(QStringLiteral("empresa"), empresa);
    for (qsizetype i = 0; i < atribuicoes.size(); ++i)
        q.vincular(QStringLiteral("v%1").arg(i), atribuicoes[i].valor);
    q.executar();
    t.confirmar();
    relato_(QString::fromUtf16(u"estação %1 adicionada na empresa %2").arg(nome).arg(empresa));
}

void Estacoes::alterar(const QString& nome, qint32 empresa, const QList<Atribuicao>& atribuicoes) const {
    Transacao t(db_);
    if (!existe(nome, empresa))
        throw ErroRecusa(QString::fromUtf16(u"A estação %1 não existe na empresa %2: use korim-admin estacao "
                                            u"adicionar %1 --empresa %2; nada foi alterado.")
                             .arg(nome)
                             .arg(empresa));
    QStringList pares;
    for (qsizetype i = 0; i < atribuicoes.size(); ++i)
        pares << QStringLiteral("%1 = :v%2").arg(atribuicoes[i].campo->nome).arg(i);
    Consulta q(db_);
    q.preparar(QStringLiteral("UPDATE korim_pcp.parametro_balanca SET %1 WHERE estacao = :estacao AND "
                              "codigo_empresa = :empresa")
                   .arg(pares.join(QStringLiteral(", "))));
    q.vincular(QStringLiteral("estacao"), nome);
    q.vincular(QStringLiteral("empresa"), empresa);
    for (qsizetype i = 0; i < atribuicoes.size(); ++i)
        q.vincular(QStringLiteral("v%1").arg(i), atribuicoes[i].valor);
    q.executar();
    t.confirmar();
    QStringList feitos;
    for (const Atribuicao& a : atribuicoes)
        feitos << a.campo->nome + u'=' + textoDoValor(*a.campo, a.valor);
    relato_(QString::fromUtf16(u"estação %1 da empresa %2: alterado: %3")
                .arg(nome)
                .arg(empresa)
                .arg(feitos.join(u' ')));
}

void Estacoes::remover(const QString& nome, qint32 empresa) const {
    Transacao t(db_);
    if (!existe(nome, empresa))
        throw ErroRecusa(QString::fromUtf16(u"A estação %1 não existe na empresa %2; nada foi removido.")
                             .arg(nome)
                             .arg(empresa));
    Consulta q(db_);
    q.preparar(QStringLiteral(
        "DELETE FROM korim_pcp.parametro_balanca WHERE estacao = :estacao AND codigo_empresa = :empresa"));
    q.vincular(QStringLiteral("estacao"), nome);
    q.vincular(QStringLiteral("empresa"), empresa);
    q.executar();
    t.confirmar();
    relato_(QString::fromUtf16(u"estação %1 removida da empresa %2").arg(nome).arg(empresa));
}

} // namespace korim::admin
