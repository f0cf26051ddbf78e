#pragma once

#include <QString>

namespace korim::diagnostico {

// The items' names as the report prints them (the station's own item adds the station's name).
namespace item {
// The host's own first item: the library is told of it by an empty settings text.
inline const QString arquivoConfiguracao = QStringLiteral("Arquivo de configuração");
inline const QString configuracaoConexao = QStringLiteral("Configuração da conexão");
inline const QString login = QStringLiteral("Login no banco de dados");
inline const QString esquema = QStringLiteral("Esquema do banco");
inline const QString papel = QStringLiteral("Papel KORIM_USER");
inline const QString parametrosEmpresa = QStringLiteral("Parâmetros da empresa");
inline const QString leitor1 = QStringLiteral("Leitor 1 (código de barras)");
inline const QString leitor2 = QStringLiteral("Leitor 2 (RFID)");
inline const QString impressoraSistema = QStringLiteral("Impressora do sistema (etiqueta de identificação)");
inline const QString etiquetaCouro = QStringLiteral("Impressora da etiqueta de couro");
inline const QString portaGraficos = QStringLiteral("Porta de envio de gráficos");
inline const QString servico = QStringLiteral("Serviço de rastreabilidade");
QString estacao(const QString& nome);
} // namespace item

// One line of the workstation check: what was tested and how it went.
struct ItemVerificacao {
    enum class Resultado { ok, falha, naoVerificado };

    QString nome;
    Resultado resultado = Resultado::ok;
    QString detalhe;  // ok: what was found; falha: the cause; naoVerificado: what it waits for
    QString correcao; // falha: what to do about it

    static ItemVerificacao ok(const QString& nome, const QString& detalhe = QString());
    static ItemVerificacao falha(const QString& nome, const QString& causa, const QString& correcao);
    static ItemVerificacao naoVerificado(const QString& nome, const QString& motivo);
    // Not verified because the item `anterior` failed: "depende de: anterior".
    static ItemVerificacao dependeDe(const QString& nome, const QString& anterior);

    bool passou() const { return resultado == Resultado::ok; }
    // "nome: OK (detalhe)", "nome: FALHA — causa — O que fazer: correção", "nome: NÃO VERIFICADO — motivo"
    QString linha() const;
};

} // namespace korim::diagnostico
