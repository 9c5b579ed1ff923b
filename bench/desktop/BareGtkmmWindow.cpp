// The reference that tells what the C++ binding of the toolkit costs: the
// bare GTK window in gtkmm, shown and left running.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

int main(int argc, char* argv[]) {
    Gtk::Main kit(argc, argv);
    Gtk::Window window;
    window.set_title("bare gtkmm window");
    window.set_default_size(416, 499);
    kit.run(window);
    return 0;
}
