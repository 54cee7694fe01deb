using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using Engine;
using Vesper;

namespace HostAuditProbe
{
    // Calls, by reflection over the host assembly, every public method, accessor and constructor with null
    // for each of its object parameters (host objects, callbacks, texts, others; one at a time, the other
    // arguments live defaults), every instance member on a destroyed receiver, and every member with a
    // destroyed engine object or node for such a parameter. Writes one line per call to the log the test
    // reads: "begin\t<call>" before it, "end\t<pass>\t<call>\t<outcome>\t<ok|BAD>" after it, so a call that kills
    // the process is named by its unfinished "begin".
    public static class Audit
    {
        // Members that are not called, and why; everything else public is.
        static readonly Dictionary<string, string> Skipped = new Dictionary<string, string>
        {
            { "Engine.EngineObject.op_Equality", "managed comparison: null and destroyed are equal to null" },
            { "Engine.EngineObject.op_Inequality", "managed comparison" },
            { "Engine.EngineObject.op_Implicit", "managed truth test: false for null and destroyed" },
        };

        // Generic type definitions left out: none takes a host object.
        static readonly Dictionary<Type, string> SkippedTypes = new Dictionary<Type, string>
        {
            { typeof(ComponentSingleton<>), "a static Instance only" },
            { typeof(Singleton<>), "a static Instance only" },
            { typeof(Vesper.Binding.BindableProperty<>), "a managed value holder" },
        };

        // Members that may take null for the named parameter and return normally, and what null means
        // (the member list's comments say the same to module authors).
        static readonly Dictionary<string, string> NullAllowed = new Dictionary<string, string>
        {
            { "Engine.SceneObject.SetParent(SceneObject) parent", "the top of the scene" },
            { "Engine.PlacementNode.parent= value", "the top of the scene" },
            { "Engine.SceneObject.Instantiate(EngineObject,SceneObject) parent", "the top of the active scene" },
            { "Engine.SceneObject.Instantiate(EngineObject,PlacementNode) parent", "the top of the active scene" },
            { "Engine.PlacementNode.SetParent(PlacementNode,Boolean) parent", "the top of the scene" },
            { "Engine.VirtualScrollList.SetDelegate(IScrollerDelegate) source", "no source: no cells" },
            { "Engine.VirtualScrollList.cellTemplate= value", "none" },
            { "Engine.CanvasScaler.safeArea= value", "none" },
            { "Engine.Image.sprite= value", "no picture" },
            { "Engine.Image.overrideSprite= value", "the sprite shows" },
            { "Engine.Selectable.targetGraphic= value", "none" },
            { "Engine.InputField.textComponent= value", "none" },
            { "Engine.ScrollView.content= value", "none" },
            { "Engine.ScrollView.viewport= value", "none" },
            { "Vesper.UIEvent.Get(SceneObject) go", "logs \"UI event go is null !\" and gives null" },
            { "Vesper.UIEvent.Get(Selectable) btn", "logs \"UI event Selectable is null !\" and gives null" },
            { "Vesper.UIEvent.Get(Image) img", "logs \"UI event img is null !\" and gives null" },
            { "ButtonExtension.onLongPress= value", "no listeners" },
            { "Vesper.BezierArrows.uiCamera= value", "none" },
            { "Vesper.BezierArrows.uiCanvas= value", "none" },
            { "Vesper.UtilsClass.IsInPolygon(Vector2,Vector2[]) polygon", "contains nothing" },
            { "Vesper.LoadingView.Instance= value", "no loading view" },
            { "Vesper.SDKManager.sharingComponent= value", "none" },
            { "CFixGridRect.OnEndDrag(PointerEventData) eventData", "the event data is not read" },
            { "CFixGridRect.content= value", "none" },
            { "CFixGridRect.scorllRect= value", "none" },
            { "CDragOnCard.m_ScrollRect= value", "none" },
            { "CDragOnCard.m_FixGridRect= value", "none" },
            { "EnhanceShow.m_ScrollView= value", "none" },
            { "Pell.CPlayedCardOnDrag.Init(CLocalCharInfo,Action,Action,Action,Action) roleInfo", "not kept" },
            { "Pell.CPlayedCardOnDrag.m_ScrollRect= value", "none" },
            { "Pell.CPlayedCardOnDrag.m_FixGridRect= value", "none" },
            { "Pell.CPlayedCardOnDrop.containerImage= value", "none" },
            { "Pell.CPlayedCardOnDrop.receivingImage= value", "none" },
            { "Pell.CUIPlayedCharCardWidget.RoleIcon= value", "none" },
            { "Pell.CUIPlayedCharCardWidget.m_CanvasGroup= value", "none" },
            { "Pell.CUIShowCardsPanel.Obj_ScrollViewContent= value", "none" },
            { "Pell.CUIShowCardsPanel.m_ScrollRect= value", "none" },
            { "Pell.CUIShowCardsPanel.m_FixGrid= value", "none" },
            // Callbacks: null is no callback.
            { "Engine.Scenes.LoadSceneAsync(String,Boolean,Action`1) completed", "no callback" },
            { "Engine.Tween.OnComplete(TweenCallback) call", "no callback" },
            { "Pell.CPlayedCardOnDrag.Init(CLocalCharInfo,Action,Action,Action,Action) beginCallBack", "no callback" },
            { "Pell.CPlayedCardOnDrag.Init(CLocalCharInfo,Action,Action,Action,Action) endCallBack", "no callback" },
            { "Pell.CPlayedCardOnDrag.Init(CLocalCharInfo,Action,Action,Action,Action) beginScroll", "no callback" },
            { "Pell.CPlayedCardOnDrag.Init(CLocalCharInfo,Action,Action,Action,Action) endScroll", "no callback" },
            { "Engine.UIAction.RemoveListener(Action) call", "nothing to remove" },
            { "UIAction`1.RemoveListener(Action`1) call", "nothing to remove" },
            { "Engine.EngineEvent.RemoveListener(EngineAction) call", "nothing to remove" },
            // Other objects.
            { "AssetMgr.Load(String,Type) type", "any kind of asset" },
            { "AssetMgr.LoadAsync(String,Type) type", "any kind of asset" },
            { "XUIMidMsg.FormatMsg(String,Object[]) args", "no arguments" },
            { "Vesper.Logger.Log(Object[]) msgs", "nothing to log" },
            { "Vesper.Logger.LogWarning(Object[]) msgs", "nothing to log" },
            { "Vesper.Logger.LogError(Object[]) msgs", "nothing to log" },
            { "Vesper.UtilsClass.Serialize(Object) data", "gives null" },
            { "Vesper.UtilsClass.Deserialize(Byte[]) data", "gives null" },
            { "Engine.MainThreadDispatcher.Enqueue(Action`1,Object) argument", "handed to the action as it is" },
            { "Engine.EngineObject.Equals(Object) other", "managed identity: false" },
            { "Engine.Vector2.Equals(Object) o", "false" },
            { "Engine.Vector3.Equals(Object) o", "false" },
            { "Engine.Color.Equals(Object) o", "false" },
            { "Vesper.Json.JsonMapper.ToJson(Object) obj", "the text null" },
            { "Vesper.Json.JsonMapper.ToJson(Object,JsonWriter) obj", "the text null" },
            { "Vesper.Json.JsonException.new(String,Exception) inner", "no inner exception" },
            { "Vesper.Json.JsonException.new(String,Int32,Int32,Exception) inner", "no inner exception" },
        };

        // Calls left out: they would reach the network.
        static readonly Dictionary<string, string> SkippedCalls = new Dictionary<string, string>
        {
            { "Engine.WebRequest.Send(Action) [null callback onDone]", "sends the request; an empty callback is not called" },
        };

        // Members that return normally on a destroyed receiver: managed identity and handles whose own
        // members then refuse, no host call.
        static readonly Dictionary<string, string> DestroyedAllowed = new Dictionary<string, string>
        {
            { "Engine.EngineObject.Equals(Object)", "managed identity" },
            { "Engine.EngineObject.GetHashCode()", "managed identity" },
            { "Engine.EngineObject.ToString()", "\"null\" for a destroyed object" },
            { "Engine.PlacementNode.sceneObject", "the owner's proxy, which compares equal to null" },
            { "Engine.SceneObject.placement", "the node handle; its members refuse" },
            { "Engine.Button.onClick", "the event handle; its members refuse" },
            { "Engine.Slider.onValueChanged", "the event handle; its members refuse" },
            { "Engine.InputField.onValueChanged", "the event handle; its members refuse" },
            { "Engine.InputField.onEndEdit", "the event handle; its members refuse" },
            { "ButtonExtension.onLongPress", "the event handle; its members refuse" },
            { "Engine.UIAction.RemoveListener(Action)", "a listener never added: nothing to remove" },
            { "Engine.UIAction.RemoveAllListeners()", "no listeners of the module's: nothing to remove" },
            { "UIAction`1.RemoveListener(Action`1)", "a listener never added: nothing to remove" },
            { "UIAction`1.RemoveAllListeners()", "no listeners of the module's: nothing to remove" },
            { "Engine.EngineEvent.RemoveListener(EngineAction)", "a listener never added: nothing to remove" },
            { "Engine.EngineEvent.RemoveAllListeners()", "no listeners of the module's: nothing to remove" },
        };

        static Assembly host = typeof(EngineObject).Assembly;
        static SceneObject root;
        static StreamWriter log;
        static readonly Dictionary<Type, object> given = new Dictionary<Type, object>();
        static readonly Dictionary<Type, object> live = new Dictionary<Type, object>();
        static readonly Dictionary<Type, object> dead = new Dictionary<Type, object>();
        static readonly List<EngineObject> toDestroy = new List<EngineObject>();

        public static void Begin(SceneObject under, string logPath)
        {
            root = under;
            log = new StreamWriter(logPath, true);
            log.AutoFlush = true;
            MainThreadDispatcher.Initialize();
        }

        // An object of a kind the module cannot make itself, made by the host.
        public static void Give(EngineObject o) { given[o.GetType()] = o; }

        // ---- the passes ---------------------------------------------------------------------------

        // Null for each object parameter of each member, one at a time, the others live.
        public static void PassNulls()
        {
            foreach (Type t in AuditedTypes())
                foreach (MethodBase m in AllMembers(t))
                {
                    ParameterInfo[] ps = m.GetParameters();
                    for (int i = 0; i < ps.Length; ++i)
                        if (IsHostObjectType(ps[i].ParameterType))
                            Call("null", m, ps, i, null, Receiver(m, t));
                        else if (typeof(Delegate).IsAssignableFrom(ps[i].ParameterType))
                            Call("null callback", m, ps, i, null, Receiver(m, t));
                        else if (ps[i].ParameterType == typeof(string))
                            Call("null text", m, ps, i, null, Receiver(m, t));
                        else if (!ps[i].ParameterType.IsValueType)
                            Call("null other", m, ps, i, null, Receiver(m, t));
                }
        }

        // One object of each destroyable kind made and destroyed through the API, to be read after a frame.
        public static void DestroyObjects()
        {
            foreach (Type t in AuditedTypes())
                foreach (MethodBase m in AllMembers(t))
                {
                    if (!m.IsStatic && !m.IsConstructor && IsDestroyable(t)) Dead(t);
                    foreach (ParameterInfo p in m.GetParameters())
                        if (IsDestroyableArgument(p.ParameterType)) Dead(p.ParameterType);
                }
            // Assets go at once, and one may stand for two kinds.
            foreach (EngineObject o in toDestroy)
                if (o != null) EngineObject.Destroy(o);
        }

        // Every instance member on a destroyed receiver, and each destroyable parameter given a destroyed
        // object.
        public static void PassDestroyed()
        {
            foreach (Type t in AuditedTypes())
                foreach (MethodBase m in AllMembers(t))
                {
                    ParameterInfo[] ps = m.GetParameters();
                    if (!m.IsStatic && !m.IsConstructor && IsDestroyable(t))
                        Call("destroyed receiver", m, ps, -1, null, Dead(t));
                    for (int i = 0; i < ps.Length; ++i)
                        if (IsDestroyableArgument(ps[i].ParameterType))
                            Call("destroyed argument", m, ps, i, Dead(ps[i].ParameterType), Receiver(m, t));
                }
        }

        public static void End() { log.Close(); }

        // ---- one call -----------------------------------------------------------------------------

        static void Call(string pass, MethodBase m, ParameterInfo[] ps, int index, object value, object receiver)
        {
            string name = Key(m) + (index >= 0 ? " [" + pass + " " + ps[index].Name + "]" : " [" + pass + "]");
            object[] args = new object[ps.Length];
            try
            {
                for (int i = 0; i < ps.Length; ++i) args[i] = i == index ? value : Default(ps[i].ParameterType);
            }
            catch (Exception e)
            {
                Write("end\t" + pass + "\t" + name + "\tno arguments: " + Inner(e).GetType().Name + ": " + Inner(e).Message + "\tBAD");
                return;
            }
            if (receiver == null && !m.IsStatic && !m.IsConstructor)
            {
                Write("end\t" + pass + "\t" + name + "\tno receiver\tBAD");
                return;
            }
            if (SkippedCalls.ContainsKey(name)) return;
            Write("begin\t" + name);
            string outcome;
            bool allowed;
            try
            {
                if (m.IsConstructor) ((ConstructorInfo)m).Invoke(args);
                else m.Invoke(receiver, args);
                outcome = "returned";
                allowed = ReturnAllowed(pass, m, index >= 0 ? ps[index].Name : "");
            }
            catch (Exception e)
            {
                Exception inner = Inner(e);
                outcome = inner is HostException ? "HostException" : inner.GetType().FullName;
                allowed = RefusalAllowed(pass, m, index >= 0 ? ps[index].ParameterType : null, inner);
                string message = inner.Message.Replace('\t', ' ').Replace('\n', ' ');
                outcome += ": " + (message.Length > 120 ? message.Substring(0, 120) : message);
            }
            Write("end\t" + pass + "\t" + name + "\t" + outcome + "\t" + (allowed ? "ok" : "BAD"));
        }

        // A normal return: where null means something (a null text crosses as the empty one, a null
        // callback empties a slot), and the destroyed receivers' managed-only members.
        static bool ReturnAllowed(string pass, MethodBase m, string parameter)
        {
            if (pass == "null text") return true;
            if (pass.StartsWith("null")) return NullAllowed.ContainsKey(Key(m) + " " + parameter) || ClearsSlot(m, pass);
            return pass == "destroyed receiver" && DestroyedAllowed.ContainsKey(Key(m));
        }

        // A HostException, for the destruction on a destroyed object (not for something else that hid it:
        // a kind of object the API's Destroy left alive); .NET's own exceptions of the managed-only parts.
        static bool RefusalAllowed(string pass, MethodBase m, Type parameter, Exception e)
        {
            if (e is HostException) return pass.StartsWith("null") || Destroyed(e.Message);
            if (e is ArgumentNullException) return pass.StartsWith("null") && ManagedOnlyNull(m, parameter);
            return e is InvalidOperationException && WriterOutOfOrder(m);
        }

        static bool Destroyed(string message)
        {
            return message.Contains("destroyed") || message.Contains("has finished");
        }

        static Exception Inner(Exception e)
        {
            while (e is TargetInvocationException && e.InnerException != null) e = e.InnerException;
            return e;
        }

        static void Write(string line) { log.WriteLine(line); }

        // The managed-only parts keep .NET's own exception: the JSON classes, a null listener, a null type
        // of AddComponent.
        static bool ManagedOnlyNull(MethodBase m, Type t)
        {
            if (m.DeclaringType.Namespace == "Vesper.Json") return true;
            if (m.Name == "AddListener") return true;
            return m.Name == "AddComponent" && t == typeof(Type);
        }

        // The one JSON writer the calls share is soon past where a name or a value may go: .NET's own
        // refusal.
        static bool WriterOutOfOrder(MethodBase m)
        {
            return m.DeclaringType == typeof(Vesper.Json.JsonWriter);
        }

        // A callback property set to null empties its slot.
        static bool ClearsSlot(MethodBase m, string pass)
        {
            return pass == "null callback" && m.IsSpecialName && m.Name.StartsWith("set_");
        }

        // ---- which members --------------------------------------------------------------------------

        static IEnumerable<Type> AuditedTypes()
        {
            foreach (Type t in host.GetExportedTypes())
            {
                if (typeof(Delegate).IsAssignableFrom(t) || t.IsEnum || t.IsInterface) continue;
                if (t.IsGenericTypeDefinition)
                {
                    if (t == typeof(UIAction<>)) yield return typeof(UIAction<float>);
                    else if (!SkippedTypes.ContainsKey(t)) Write("end\tsetup\t" + t.FullName + "\tgeneric type not audited\tBAD");
                    continue;
                }
                yield return t;
            }
        }

        const BindingFlags Declared = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;

        // Methods, constructors and property accessors a module can call, declared by `t`.
        static List<MethodBase> AllMembers(Type t)
        {
            var members = new List<MethodBase>();
            foreach (MethodInfo m in t.GetMethods(Declared))
            {
                if (m.IsSpecialName && !(m.Name.StartsWith("get_") || m.Name.StartsWith("set_"))) continue;
                if (Skipped.ContainsKey(t.FullName + "." + m.Name)) continue;
                members.Add(m.IsGenericMethodDefinition ? Close(m) : m);
            }
            foreach (ConstructorInfo c in t.GetConstructors(Declared)) members.Add(c);
            return members;
        }

        // A generic method over a component kind (or object where there is no constraint).
        static MethodInfo Close(MethodInfo m)
        {
            Type[] args = m.GetGenericArguments();
            for (int i = 0; i < args.Length; ++i)
            {
                bool constrained = args[i].GetGenericParameterConstraints().Length > 0 ||
                    (args[i].GenericParameterAttributes & GenericParameterAttributes.ReferenceTypeConstraint) != 0;
                args[i] = constrained ? typeof(CanvasGroup) : typeof(object);
            }
            return m.MakeGenericMethod(args);
        }

        // Classes and interfaces of the host assembly other than delegates and exceptions: engine objects,
        // placement nodes, events, records the module fills.
        static bool IsHostObjectType(Type t)
        {
            if (t.Assembly != host || t.IsValueType || t.IsEnum) return false;
            return !typeof(Delegate).IsAssignableFrom(t) && !typeof(Exception).IsAssignableFrom(t);
        }

        // What the API can destroy (directly or through the object it belongs to).
        static bool IsDestroyable(Type t)
        {
            if (t == typeof(Vesper.SDKManager) || t == typeof(Vesper.ArdentSDKManager)) return false;
            return typeof(EngineObject).IsAssignableFrom(t) || t == typeof(PlacementNode) || t == typeof(UIAction) ||
                   t == typeof(UIAction<float>) || t == typeof(UIAction<string>) || t == typeof(EngineEvent);
        }

        static bool IsDestroyableArgument(Type t)
        {
            return typeof(EngineObject).IsAssignableFrom(t) || t == typeof(PlacementNode);
        }

        static string Key(MethodBase m)
        {
            string type = m.DeclaringType.IsGenericType ? m.DeclaringType.Name : m.DeclaringType.FullName;
            if (m.IsSpecialName && !m.IsConstructor)
                return type + "." + m.Name.Substring(4) + (m.Name.StartsWith("set_") ? "=" : "");
            var ps = new List<string>();
            foreach (ParameterInfo p in m.GetParameters()) ps.Add(p.ParameterType.Name);
            return type + "." + (m.IsConstructor ? "new" : m.Name) + "(" + string.Join(",", ps.ToArray()) + ")";
        }

        // ---- receivers and arguments ----------------------------------------------------------------

        static object Receiver(MethodBase m, Type t)
        {
            if (m.IsStatic || m.IsConstructor) return null;
            return t.IsValueType ? Activator.CreateInstance(t) : Live(t);
        }

        static object Default(Type t)
        {
            if (t == typeof(string)) return "audit";
            if (t.IsEnum) return Enum.GetValues(t).GetValue(0);
            if (t.IsValueType) return Activator.CreateInstance(t);
            if (t.IsArray) return Array.CreateInstance(t.GetElementType(), 0);
            if (typeof(Delegate).IsAssignableFrom(t)) return Nops.For(t);
            if (t == typeof(Type)) return typeof(CanvasGroup);
            if (t == typeof(IEnumerator)) return new object[0].GetEnumerator();
            if (t == typeof(System.Security.Cryptography.HashAlgorithm)) return System.Security.Cryptography.MD5.Create();
            if (IsHostObjectType(t)) return Live(t);
            if (t == typeof(object)) return "audit";
            if (t == typeof(TextReader)) return new StringReader("{}");
            if (t == typeof(TextWriter)) return new StringWriter();
            return t.GetConstructor(Type.EmptyTypes) != null ? Activator.CreateInstance(t) : null;
        }

        static bool Alive(object o)
        {
            EngineObject e = o as EngineObject;
            if (!ReferenceEquals(e, null)) return e != null;
            PlacementNode p = o as PlacementNode;
            return p == null || p.sceneObject != null;
        }

        // A live object of kind `t` (made once, again after it was destroyed).
        static object Live(Type t)
        {
            object known;
            if (live.TryGetValue(t, out known) && Alive(known)) return known;
            return live[t] = TryMake(t);
        }

        // A destroyed object of kind `t`: made and queued for destruction by DestroyObjects.
        static object Dead(Type t)
        {
            object known;
            if (dead.TryGetValue(t, out known)) return known;
            makingDead = true;
            object made = TryMake(t == typeof(EngineObject) ? typeof(SceneObject) : t);
            makingDead = false;
            dead[t] = made;
            EngineObject owner = OwnerOf(made);
            if (!ReferenceEquals(owner, null)) toDestroy.Add(owner);
            return made;
        }

        // The engine object whose destruction ends `o`.
        static EngineObject OwnerOf(object o)
        {
            if (o == null) return null;
            if (o is EngineObject) return (EngineObject)o;
            if (o is PlacementNode) return ((PlacementNode)o).sceneObject;
            object owner;
            return owners.TryGetValue(o, out owner) ? (EngineObject)owner : null;
        }

        static readonly Dictionary<object, object> owners = new Dictionary<object, object>();

        static SceneObject NewObject()
        {
            var o = new SceneObject("audit");
            o.placement.SetParent(root.placement);
            // Children, so that calls over them (predicates, comparisons) call back.
            new SceneObject("child").SetParent(o);
            new SceneObject("child").SetParent(o);
            return o;
        }

        static Component NewComponent(Type t)
        {
            return NewObject().AddComponent(t);
        }

        // Null (written to the log) when the kind cannot be made: the calls that need one are then BAD.
        static object TryMake(Type t)
        {
            try
            {
                object o = Make(t);
                if (o == null) Write("end\tsetup\t" + t.FullName + " object\tcannot be made\tBAD");
                return o;
            }
            catch (Exception e)
            {
                Write("end\tsetup\t" + t.FullName + " object\tcannot be made: " + Inner(e).GetType().Name + ": " + Inner(e).Message + "\tBAD");
                return null;
            }
        }

        static object Make(Type t)
        {
            object o;
            if (given.TryGetValue(t, out o)) return o;
            // What is instantiated: a template (one of its own for the destroyed one).
            if (t == typeof(EngineObject) || t == typeof(SceneObjectTemplate))
                return AssetMgr.Load(makingDead ? "Prefab/ImageCard" : "Prefab/RoleCard", typeof(SceneObject));
            if (t == typeof(SceneObject)) return NewObject();
            if (t == typeof(PlacementNode)) return NewObject().placement;
            if (t == typeof(Asset) || t == typeof(Sprite))
                return AssetMgr.Load(makingDead ? "Texture/Card_5" : "Texture/Card_1", typeof(Sprite));
            if (t == typeof(Texture2D)) return AssetMgr.Load(makingDead ? "Texture/Card_4" : "Texture/Card_2", typeof(Texture2D));
            if (t == typeof(Tween)) return Tweens.Float(NewObject(), 0, 1, 100, v => { });
            if (t == typeof(Sequence)) return new Sequence();
            if (t == typeof(WebRequest)) return WebRequest.Get("https://127.0.0.1/audit");
            if (t == typeof(Component) || t == typeof(Graphic)) return NewComponent(typeof(Image));
            if (t == typeof(Selectable)) return NewComponent(typeof(Button));
            if (typeof(Component).IsAssignableFrom(t)) return NewComponent(t);
            if (t == typeof(UIAction)) return Owned(NewComponent(typeof(Button)), c => ((Button)c).onClick);
            if (t == typeof(UIAction<float>)) return Owned(NewComponent(typeof(Slider)), c => ((Slider)c).onValueChanged);
            if (t == typeof(UIAction<string>)) return Owned(NewComponent(typeof(InputField)), c => ((InputField)c).onValueChanged);
            if (t == typeof(EngineEvent)) return Owned(NewComponent(typeof(ButtonExtension)), c => ((ButtonExtension)c).onLongPress);
            if (t == typeof(Vesper.SDKManager)) return Singleton<Vesper.SDKManager>.Instance;
            if (t == typeof(Vesper.ArdentSDKManager)) return Singleton<Vesper.ArdentSDKManager>.Instance;
            if (t == typeof(IScrollerDelegate)) return new Cells();
            if (t == typeof(Vesper.Json.JsonReader)) return new Vesper.Json.JsonReader("{}");
            if (t.IsAbstract || t.GetConstructor(Type.EmptyTypes) == null) return null;
            return Activator.CreateInstance(t);
        }

        static bool makingDead;

        static object Owned(Component owner, Func<Component, object> part)
        {
            object o = part(owner);
            owners[o] = owner;
            return o;
        }

        sealed class Cells : IScrollerDelegate
        {
            public int GetNumberOfCells(VirtualScrollList list) { return 0; }
            public float GetCellViewSize(VirtualScrollList list, int index) { return 10; }
            public SceneObject GetCellPrefab(VirtualScrollList list, int index, int cellIndex) { return null; }
            public void RefreshCell(SceneObject cell, int index, int cellIndex) { }
        }
    }

    // Delegates of any signature that do nothing and give the default value.
    static class Nops
    {
        public static void Do0() { }
        public static void Do1<A>(A a) { }
        public static void Do2<A, B>(A a, B b) { }
        public static R Give0<R>() { return default(R); }
        public static R Give1<A, R>(A a) { return default(R); }
        public static R Give2<A, B, R>(A a, B b) { return default(R); }

        internal static Delegate For(Type delegateType)
        {
            MethodInfo invoke = delegateType.GetMethod("Invoke");
            ParameterInfo[] ps = invoke.GetParameters();
            bool none = invoke.ReturnType == typeof(void);
            var types = new List<Type>();
            foreach (ParameterInfo p in ps) types.Add(p.ParameterType);
            if (!none) types.Add(invoke.ReturnType);
            MethodInfo m = typeof(Nops).GetMethod((none ? "Do" : "Give") + ps.Length);
            if (types.Count > 0) m = m.MakeGenericMethod(types.ToArray());
            return Delegate.CreateDelegate(delegateType, m);
        }
    }
}
