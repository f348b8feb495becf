/*
 * Defines the logging category that the barcode panels write to.
 */
#include "app/barcodes/BarcodesLog.h"

namespace qz {
Q_LOGGING_CATEGORY(lcBarcodes, "quazel.app.barcodes")
}
