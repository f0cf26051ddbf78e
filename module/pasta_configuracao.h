#pragma once

#include <QString>
#include <QStringList>

namespace korim {

// The station's configuration folder for this user: $XDG_CONFIG_HOME/korim, or ~/.config/korim when
// the variable is unset or not absolute (base directory rules). Given values, without trailing "/".
QString pastaConfiguracao(const QString& xdgConfigHome, const QString& home);
// The same from the environment and the home folder.
QString pastaConfiguracao();
// Creates `pasta` when missing, readable by its owner only (0700; missing parents get the usual
// permissions). A folder that cannot be created shows up when a file in it is written.
void criarPastaPrivada(const QString& pasta);
// The first of `locais` that exists (a folder or a device in its place is taken, to be refused when
// read, rather than passed over). Raises korim::Erro naming them all when none does; `descricao`
// names the file ("arquivo de configuração").
QString localizarArquivo(const QStringList& locais, const QString& descricao);

} // namespace korim
