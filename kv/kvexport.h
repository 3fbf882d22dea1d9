#pragma once

#include <QtCore/qglobal.h>

// The library is built with hidden symbols; only what carries KV_EXPORT is its interface.
#if defined(KV_BUILDING)
#define KV_EXPORT Q_DECL_EXPORT
#else
#define KV_EXPORT Q_DECL_IMPORT
#endif
