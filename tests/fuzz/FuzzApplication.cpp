// The engine's application folder asks the program for its application;
// the fuzz programs have none.
namespace app {
class Application;
}

app::Application* CreateApplication() { return nullptr; }
