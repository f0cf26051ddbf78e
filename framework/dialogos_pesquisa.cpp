/*
 * Creates both search dialogs up front on the same library and gateway, and destroys them in a
 * fixed order.
 */
#include "framework/dialogos_pesquisa.h"

#include "framework/pesquisa_global7.h"
#include "framework/pesquisa_global7_report.h"

namespace korim {

DialogosPesquisa::DialogosPesquisa(TGlobal_Library& db, Dialogos& dialogos)
    : pesquisa_(std::make_unique<TF_PesquisaGlobal7>(db, dialogos)),
      report_(std::make_unique<TF_PesquisaGlobal7Report>(db, dialogos)) {}

DialogosPesquisa::~DialogosPesquisa() {
    liberar();
}

// Called explicitly by the destructor because members would otherwise die in reverse order,
// report_ first; a repeated call does nothing.
void DialogosPesquisa::liberar() {
    pesquisa_.reset();
    report_.reset();
}

} // namespace korim
