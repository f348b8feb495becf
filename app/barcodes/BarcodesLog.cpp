#include "app/barcodes/BarcodesLog.h"

Q_LOGGING_CATEGORY(lcBarcodes, "quazel.app.barcodes")
