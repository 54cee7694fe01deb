namespace Engine
{
    // The engine's callback of UI events and persistent engine events, with zero to two arguments.
    public delegate void EngineAction();
    public delegate void EngineAction<T0>(T0 arg0);
    public delegate void EngineAction<T0, T1>(T0 arg0, T1 arg1);
}
