#pragma once

#include <QPointer>

#include <functional>

// The program-wide instance of a window of which only one is loaded at a time (the main window,
// the logon window, the idle countdown, the import progress window). Loading gives the loaded
// one when there is one; unloading forgets it first, so that the window's own close handlers
// see it as unloaded, then lets it close and deletes it once control returns to the event loop.
// A window deleted by other means is forgotten by itself.
template <typename T>
class VentanaUnica
{
public:
    VentanaUnica() = delete;

    // The loaded window, or null.
    static T* cargada() { return instancia().data(); }
    static bool esCargada(const T* ventana) { return ventana && instancia().data() == ventana; }

    // The loaded window; when there is none, the one crear makes, which is the loaded one by
    // the time alCargar runs on it.
    static T* cargar(const std::function<T*()>& crear, const std::function<void(T&)>& alCargar = {})
    {
        if (T* cargadaYa = instancia().data())
            return cargadaYa;
        T* ventana = crear();
        instancia() = ventana;
        if (alCargar)
            alCargar(*ventana);
        return ventana;
    }

    // Makes this window the loaded one (a window that registers itself when it is built).
    static void registrar(T* ventana) { instancia() = ventana; }

    // The window is no longer the loaded one; another loaded window is left alone.
    static void olvidar(const T* ventana)
    {
        if (esCargada(ventana))
            instancia() = nullptr;
    }

    // Unloads the loaded window: forgets it, runs cerrar on it (close or hide it), and deletes
    // it later. Harmless when none is loaded.
    static void descargar(const std::function<void(T&)>& cerrar = {})
    {
        T* ventana = instancia().data();
        if (!ventana)
            return;
        instancia() = nullptr;
        if (cerrar)
            cerrar(*ventana);
        ventana->deleteLater();
    }

private:
    static QPointer<T>& instancia()
    {
        static QPointer<T> ventana;
        return ventana;
    }
};
