#pragma once

/* The station module's C interface, as a host loads it at run time. */
#include <stdint.h>

#if defined(_WIN32)
#define KORIM_CALL __stdcall
#else
#define KORIM_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Settings text: lines "NAME=value" (SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY, DRIVER NAME). */
typedef void(KORIM_CALL* DBSyncXE_t)(int32_t, int32_t, const char* configuracao);
typedef void(KORIM_CALL* SetEmpresa_t)(double empresa);
typedef void(KORIM_CALL* Ex_F_PontoControleRastreabilidade1_t)(int32_t, uint8_t modal);
typedef void(KORIM_CALL* LibExit_t)(void);
/* A C++ exception cannot cross into the host: after each call the host asks for the failure's text,
 * empty when the call succeeded (UTF-8, valid until the next call). */
typedef const char*(KORIM_CALL* UltimoErro_t)(void);
/* The workstation check (korim-host --check): tests, without opening the window, everything the station
 * needs and gives one line per item, "item: OK ...", "item: FALHA — cause — O que fazer: fix" or
 * "item: NÃO VERIFICADO — reason" (UTF-8, valid until the next call); *falhas gets the number of items
 * that did not pass. A check that could not run at all leaves its cause for UltimoErro. */
typedef const char*(KORIM_CALL* VerificaEstacao_t)(const char* configuracao, int32_t* falhas);

#ifdef __cplusplus
}
#endif
