// The label printer as the operator meets it at the station window: a private print scheduler whose
// queue stops or refuses jobs, a network printer that never reads, and the bytes the workstation's
// current printer receives.
#include "peripherals/leitores_estacao.h"
#include "tests/labels/fila_cups.h"
#include "tests/station/cenario_abate.h"
#include "tests/station/janela_estacao.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace korim;
using namespace korim::teste;

namespace {

const QString kEstacao = QStringLiteral("ESTACAO-IMP");
const QString kBrinco1001 = QStringLiteral("105350012345678");
const QString kBrinco1003 = QStringLiteral("10535004321001");

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// A network label printer that takes the connection and never reads: its receive window is kept
// small, so a label larger than what the sockets can hold is never taken.
class ImpressoraQueNaoLe {
public:
    ImpressoraQueNaoLe() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int pequeno = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &pequeno, sizeof pequeno);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&endereco), tamanho) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0)
            porta_ = ntohs(endereco.sin_port);
    }
    ~ImpressoraQueNaoLe() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ImpressoraQueNaoLe(const ImpressoraQueNaoLe&) = delete;
    ImpressoraQueNaoLe& operator=(const ImpressoraQueNaoLe&) = delete;

    QString porta() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(porta_); }
    bool pronta() const { return porta_ != 0; }

private:
    int fd_ = -1;
    quint16 porta_ = 0;
};

// The core scenario's day at a station that identifies animals by label (template layout 1 on the
// identification port), with the private scheduler's queue as the workstation's current printer.
class ImpressoraJanela : public JanelaEstacao {
protected:
    static void SetUpTestSuite() { fila = new FilaCupsPrivada(); }
    static void TearDownTestSuite() {
        delete fila;
        fila = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(fila->problema().isEmpty()) << fila->problema().toStdString();
        JanelaEstacao::SetUp();
        anteriorCliente = qgetenv("ClientName");
        anteriorPasta = qgetenv("KORIM_WORK_DIR");
        qputenv("ClientName", kEstacao.toUtf8());
        qputenv("KORIM_WORK_DIR", trabalho.path().toLocal8Bit());
        criaCenarioAbate(banco);
        fila->restaurar();
        fila->limpar();
    }
    void TearDown() override {
        JanelaEstacao::TearDown();
        fila->restaurar();
        restaura("ClientName", anteriorCliente);
        restaura("KORIM_WORK_DIR", anteriorPasta);
    }
    static void restaura(const char* nome, const QByteArray& valor) {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }

    // Layout `id` with its data statement (the registration by :ID_REGISTRO_ABATE, its sequence as SEQ
    // and `colunas` besides) and its ZPL template.
    void layout(int id, const QString& colunas, const QString& modelo) {
        banco.admin(s(u"INSERT INTO korim_ven.layout_exp (id_layout_exp, descricao, sql, layout_etiqueta, "
                      u"novo_layout, ativo) VALUES (%1, 'Etiqueta', 'SELECT R.SEQUENCIA_ABATE SEQ%2 "
                      u"FROM KORIM_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE', "
                      u"'%3', 1, 1)")
                        .arg(id)
                        .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas, modelo));
    }

    // The window on lot 1, waiting for the ear tag; `atribuicoes` adds parameter columns.
    void abreNoLote(const QString& atribuicoes = QString()) {
        banco.admin(s(u"INSERT INTO korim_pcp.parametro_balanca (estacao, codigo_empresa, "
                      u"resolucao_impressora_zebra) VALUES ('%1', 1, '1')")
                        .arg(kEstacao));
        banco.admin(s(u"UPDATE korim_pec.parametros SET utiliza_seq_escala_abate = 1, "
                      u"ponto_leitura_cracha_rastreab = 1, metodo_identifica_animal_abate = 'E', "
                      u"id_layout_etq_identifica_abate = 1%1 WHERE codigo_empresa = 1")
                        .arg(atribuicoes.isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes));
        abre();
        ASSERT_TRUE(janela->fluxo().operacaoTela.selecionouLoteAbate);
        janela->fluxo().executaEstado(atalho::brinco);
    }

    void le(const QString& texto) { emit janela->leitores().leituraCodigoBarras(texto); }
    void confirma() { janela->fluxo().executaEstado(atalho::confirma); }

    qint64 registros() const {
        return banco.adminValor(s(u"SELECT count(*) FROM korim_pec.registro_abate")).toLongLong();
    }
    QString tecnica() const { return janela->lblMensagemTecnica->text(); }
    QColor corTecnica() const { return janela->lblMensagemTecnica->palette().color(QPalette::WindowText); }

    // The failure of a label as the operator reads it: both lines in red, the technical one with the
    // channel's message and its cause.
    void esperaFalhaComCausa(const QString& mensagemCanal, const QString& causa) {
        EXPECT_EQ(mensagem(), s(u"Atenção! Falha na Impressão da Etiqueta! Sequência: 1"));
        EXPECT_EQ(corMensagem(), cor::mensagemVermelha());
        EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: ") + mensagemCanal + QStringLiteral(" (")))
            << tecnica().toStdString();
        EXPECT_TRUE(tecnica().contains(causa)) << tecnica().toStdString();
        EXPECT_EQ(corTecnica(), cor::mensagemVermelha());
        EXPECT_EQ(janela->lblMensagemTecnica->font().pointSize(), 9);
    }

    static FilaCupsPrivada* fila;
    QTemporaryDir trabalho;
    QByteArray anteriorCliente;
    QByteArray anteriorPasta;
};
FilaCupsPrivada* ImpressoraJanela::fila = nullptr;

} // namespace

// The first identification label does not come out: the registration is undone, the animal stays on
// screen, and the technical line says why in red, whatever kind of printer failed and at which step.
TEST_F(ImpressoraJanela, PrimeiraEtiquetaQueNaoSaiMostraACausaEmVermelho) {
    ImpressoraQueNaoLe impressoraDeRede;
    ASSERT_TRUE(impressoraDeRede.pronta());
    // Far more than the sockets between the station and a printer that never reads can hold.
    layout(1, QStringLiteral("REPEAT(''X'', 8000000) ENCHIMENTO"),
           QStringLiteral("^XA^FDID <<SEQ>>^FS^FD<<ENCHIMENTO>>^FS^XZ"));
    abreNoLote();
    le(kBrinco1001);

    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString porta;
        QString mensagemCanal;
        QString causa;
    };
    const QString abrir = QStringLiteral("Problemas ao abrir a porta %1 da impressora !");
    const Caso casos[] = {
        {"fila parada", [] { fila->administrar(QStringLiteral("cupsdisable"), {FilaCupsPrivada::fila}); },
         QStringLiteral("TSPRN"), abrir.arg(QStringLiteral("TSPRN")),
         QStringLiteral("A fila Etiquetas está parada")},
        {"fila que recusa trabalhos",
         [] { fila->administrar(QStringLiteral("cupsreject"), {FilaCupsPrivada::fila}); },
         FilaCupsPrivada::fila, abrir.arg(FilaCupsPrivada::fila),
         QStringLiteral("A fila Etiquetas não está aceitando trabalhos")},
        {"impressora de rede que não lê", [] {}, impressoraDeRede.porta(),
         QStringLiteral("Problemas ao enviar dados para a impressora !"),
         impressoraDeRede.porta() + QStringLiteral(": tempo esgotado")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fila->restaurar();
        c.preparar();
        janela->fluxo().Parametros.portaImpressora = c.porta;
        confirma();

        esperaFalhaComCausa(c.mensagemCanal, c.causa);
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(janela->edtBrinco->text(), kBrinco1001) << "the animal stays for the next confirm";
        EXPECT_TRUE(fila->recebido().isEmpty());
    }
}

// The hide label fails after the identification label came out: the animal stays registered, and the
// operator reads the cause in red just the same.
TEST_F(ImpressoraJanela, EtiquetaDeCouroQueNaoSaiMostraACausaEmVermelho) {
    QTemporaryDir pasta;
    layout(1, QString(), QStringLiteral("ID <<SEQ>>"));
    layout(2, QString(), QStringLiteral("COURO <<SEQ>>"));
    banco.admin(s(u"UPDATE korim_pec.ordem_compra_gado SET imprimir_etiqueta_couro = 1"));
    abreNoLote(s(u"imprimir_etiqueta_couro_p1 = 1, id_layout_etiqueta_couro = 2, "
                 u"porta_impressao_ponto1_couro = '%1'")
                   .arg(FilaCupsPrivada::fila));
    janela->fluxo().Parametros.portaImpressora = pasta.filePath(QStringLiteral("identificacao.prn"));
    fila->administrar(QStringLiteral("cupsdisable"), {FilaCupsPrivada::fila});
    le(kBrinco1001);
    confirma();

    esperaFalhaComCausa(
        QStringLiteral("Problemas ao abrir a porta %1 da impressora !").arg(FilaCupsPrivada::fila),
        QStringLiteral("A fila Etiquetas está parada"));
    EXPECT_EQ(registros(), 1);
    QFile identificacao(pasta.filePath(QStringLiteral("identificacao.prn")));
    ASSERT_TRUE(identificacao.open(QIODevice::ReadOnly));
    EXPECT_EQ(identificacao.readAll(), QByteArray("ID 1\r\n"));
}

// A reprint on a stopped queue: the technical line and the error box both carry the cause.
TEST_F(ImpressoraJanela, ReimpressaoQueNaoSaiMostraACausa) {
    layout(1, QString(), QStringLiteral("ID <<SEQ>>"));
    registraHoje(banco, 901, 1, 1);
    abreNoLote();
    janela->fluxo().Parametros.portaImpressora = QStringLiteral("TSPRN");
    fila->administrar(QStringLiteral("cupsdisable"), {FilaCupsPrivada::fila});
    janela->B_UltimaEtiqueta->click();

    const QString mensagemCanal = QStringLiteral("Problemas ao abrir a porta TSPRN da impressora !");
    EXPECT_TRUE(tecnica().startsWith(s(u"Mensagem Técnica: ") + mensagemCanal + QStringLiteral(" (")))
        << tecnica().toStdString();
    EXPECT_TRUE(tecnica().contains(QStringLiteral("A fila Etiquetas está parada")))
        << tecnica().toStdString();
    EXPECT_EQ(corTecnica(), cor::mensagemVermelha());
    const QList<DialogosRoteirizados::Pedido> erros = dialogos.pedidos(DialogosRoteirizados::Tipo::mensagem);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(erros.at(0).tipoMensagem, TipoMensagem::erro);
    EXPECT_TRUE(
        erros.at(0).texto.startsWith(mensagemCanal + QStringLiteral(" (A fila Etiquetas está parada")))
        << erros.at(0).texto.toStdString();
    EXPECT_EQ(registros(), 1);
}

// The workstation's current printer gets the label's text in Windows-1252, a character the code page
// lacks as its default character "?"; a queue named by itself and a file keep the label's UTF-8.
TEST_F(ImpressoraJanela, ImpressoraDoSistemaRecebeOTextoEmWindows1252) {
    QTemporaryDir pasta;
    layout(1, QString(), s(u"ID <<SEQ>> Ação Fêmea € Ω"));
    abreNoLote();

    struct Caso {
        QString porta;
        QString brinco;
        QByteArray bytes;
    };
    const QString arquivo = pasta.filePath(QStringLiteral("identificacao.prn"));
    const Caso casos[] = {
        {QStringLiteral("TSPRN"), kBrinco1001, QByteArray("ID 1 A\xE7\xE3o F\xEAmea \x80 ?\r\n")},
        {FilaCupsPrivada::fila, kBrinco1003, s(u"ID 2 Ação Fêmea € Ω\r\n").toUtf8()},
        {arquivo, QStringLiteral("0105350087654321"), s(u"ID 3 Ação Fêmea € Ω\r\n").toUtf8()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta.toStdString());
        fila->limpar();
        janela->fluxo().Parametros.portaImpressora = c.porta;
        le(c.brinco);
        confirma();
        ASSERT_EQ(mensagem(), s(u"CONFIRMADO!")) << tecnica().toStdString();
        if (c.porta == arquivo) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.bytes);
            EXPECT_TRUE(fila->recebido().isEmpty());
        } else {
            EXPECT_EQ(fila->recebido(), c.bytes);
        }
    }
}
