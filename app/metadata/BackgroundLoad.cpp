#include "app/metadata/BackgroundLoad.h"

namespace qz {

QThreadPool &BackgroundLoad::pool()
{
    static QThreadPool *workers = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(2);
        return made;
    }();
    return *workers;
}

} // namespace qz
