// The peer that tells what any gtkmm program of the calculator's size costs:
// an empty 416 x 499 window, shown and left running.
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
