#pragma once

#include <QString>
#include <QtGlobal>

namespace korim {

class TGlobal_Library;

enum class TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum class TControleFluxo { cfNenhum, cfHardware, cfSoftware };

// The workstation's row of korim_pcp.parametro_balanca. The station uses the reader fields,
// AtivaLeitor2 and TerminalSemPortaSerial; the rest is carried for the record's other users.
struct TParametrizacaoPeriferico {
    bool Parametrizado = false;

    // scale
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString PortaComunicacao;
    qint32 TempoEspera = 0;
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0;
    qint32 CaracterFim = 0;
    qint32 PosicoesInicioPeso = 0;
    qint32 PosicoesInicioEstab = 0;
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    qint32 BitsSegundos = 0;
    qint32 BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxo = TControleFluxo::cfNenhum;

    // reader 1 (barcode)
    QString PortaComunicacaoLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 BitsSegundosLeitor = 0;
    qint32 BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor = TControleFluxo::cfNenhum;
    qint32 EnviarFeedBackLeitorSerial = 0;

    // reader 2 (RFID)
    qint32 AtivaLeitor2 = 0;
    QString PortaComunicacaoLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 BitsSegundosLeitor2 = 0;
    qint32 BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = TControleFluxo::cfNenhum;
    qint32 EnviarFeedBackLeitorSerial2 = 0;

    // PH meter
    QString PortaComunicacaoLeitorPH;
    QString TipoLeitorPH;
    qint32 BitsSegundosLeitorPH = 0;
    qint32 BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = TParidadePeriferico::ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = TControleFluxo::cfNenhum;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;

    // workstation
    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0;
    qint32 terminalDIF = 0;

    // What the station window decides from the record.
    bool usaLeitor1Serial() const { return TipoLeitor == QStringLiteral("S"); }
    bool usaLeitor2Serial() const { return TipoLeitor2 == QStringLiteral("S") && AtivaLeitor2 == 1; }
};

// Parity and flow-control words of the table, compared in upper case. Any other parity word (also
// empty) is space parity; any other flow-control word is no flow control.
TParidadePeriferico paridadeDoTexto(const QString& palavra);
TControleFluxo controleFluxoDoTexto(const QString& palavra);

// The row of the station for the company; without a row, the defaults of the record.
// A failed statement raises ErroBanco.
TParametrizacaoPeriferico CarregarParametrosPeriferico(TGlobal_Library& db, qint32 codigoEmpresa,
                                                       const QString& nomeEstacao);

namespace sql {
QString parametrosPeriferico();
} // namespace sql

} // namespace korim
