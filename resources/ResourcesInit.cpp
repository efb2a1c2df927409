#include <QtCore/QDir>

// Resources of a static library are registered by hand.
void korvel_resources_init() {
    static const bool done = [] {
        Q_INIT_RESOURCE(korvel_resources);
        Q_INIT_RESOURCE(guide);
        return true;
    }();
    (void)done;
}
